// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

namespace rupina::e2e {

// scripts/test sets RUPINA_REQUIRE_SERVICES: there a missing display or sound
// server is a fault of the run, not a reason to skip.
inline bool servicesRequired() {
    return qEnvironmentVariableIsSet("RUPINA_REQUIRE_SERVICES");
}

}  // namespace rupina::e2e

// Stops the test when the display is missing: a failure where the services
// are required, a skip elsewhere.
#define RUPINA_NEED_DISPLAY()                                                          \
    do {                                                                               \
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {                                  \
            if (::rupina::e2e::servicesRequired()) FAIL() << "no X display (DISPLAY)"; \
            GTEST_SKIP() << "no X display (DISPLAY)";                                  \
        }                                                                              \
    } while (false)
