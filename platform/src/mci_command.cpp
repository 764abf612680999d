// SPDX-License-Identifier: MIT
#include <algorithm>

#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/mci.hpp"

namespace rupina::platform {

namespace {

// The name is handed to the file system, so it must name a file in the
// current directory and nothing else: no directory part, no drive, no parent
// or self reference, nothing the terminal or a path parser would read twice.
bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || c == '"' || byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace

std::optional<MciCommand> parseMciCommand(std::string_view command) {
    MciCommand parsed{MciCommand::Verb::play, {}};
    if (command.starts_with("play ")) {
        command.remove_prefix(5);
    } else if (command.starts_with("close ")) {
        parsed.verb = MciCommand::Verb::close;
        command.remove_prefix(6);
    } else {
        return std::nullopt;
    }
    if (command.size() < 2 || command.front() != '"' || command.back() != '"') {
        return std::nullopt;
    }
    const std::string_view name = command.substr(1, command.size() - 2);
    if (!isPlainFileName(name)) {
        return std::nullopt;
    }
    parsed.name = name;
    return parsed;
}

std::optional<MciCommand> readMciCommand(std::string_view command) {
    auto parsed = parseMciCommand(command);
    if (!parsed) {
        writeFailureLine("unknown sound command: " + std::string(command));
    }
    return parsed;
}

}  // namespace rupina::platform
