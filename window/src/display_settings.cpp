// SPDX-License-Identifier: MIT
#include "rupina/window/display_settings.hpp"

#include <QtGlobal>

namespace rupina::window {

// Sets each listed variable the environment lacks and remembers its name, so that the destructor
// unsets just those and leaves values already present alone.
GameDisplaySettings::GameDisplaySettings() {
    for (const auto& [name, value] : kGameDisplaySettings) {
        if (qEnvironmentVariableIsSet(name)) continue;
        qputenv(name, value);
        set_.emplace_back(name);
    }
}

GameDisplaySettings::~GameDisplaySettings() {
    for (const QByteArray& name : set_) qunsetenv(name.constData());
}

}  // namespace rupina::window
