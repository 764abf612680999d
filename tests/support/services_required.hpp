// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

namespace rupina::testing {

// scripts/test sets RUPINA_REQUIRE_SERVICES=1: there a missing display, sound
// server or browser is a fault of the run, and a test that needs one fails
// rather than skips.
inline bool servicesRequired() {
    return qEnvironmentVariable("RUPINA_REQUIRE_SERVICES") == u"1";
}

}  // namespace rupina::testing
