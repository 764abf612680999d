// SPDX-License-Identifier: MIT
// The display settings the game chooses for Qt: there while Qt starts, gone
// once it has, and never over the player's own.

#include "rupina/window/display_settings.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace rupina::window {
namespace {

struct Case {
    const char* name;
    std::optional<QByteArray> players;  // what the player had set, if anything
};

std::optional<QByteArray> valueOf(const char* variable) {
    if (!qEnvironmentVariableIsSet(variable)) return std::nullopt;
    return qgetenv(variable);
}

TEST(GameDisplaySettings, HoldWhileQtStartsAndLeaveThePlayersOwnAlone) {
    const Case cases[] = {{"none set", std::nullopt}, {"the player's own", QByteArray("0")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [variable, value] : kGameDisplaySettings) {
            if (c.players)
                qputenv(variable, *c.players);
            else
                qunsetenv(variable);
        }
        {
            const GameDisplaySettings settings;
            for (const auto& [variable, value] : kGameDisplaySettings)
                EXPECT_EQ(valueOf(variable), c.players ? *c.players : QByteArray(value))
                    << variable;
        }
        // Whatever the game starts next (the browser) gets the player's
        // environment as it was.
        for (const auto& [variable, value] : kGameDisplaySettings)
            EXPECT_EQ(valueOf(variable), c.players) << variable;
    }
    for (const auto& [variable, value] : kGameDisplaySettings) qunsetenv(variable);
}

}  // namespace
}  // namespace rupina::window
