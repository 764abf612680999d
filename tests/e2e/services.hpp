// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

#include "services_required.hpp"

namespace rupina::e2e {

using ::rupina::testing::servicesRequired;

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
