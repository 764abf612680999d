// SPDX-License-Identifier: MIT
#pragma once

// A control or timer by the name the form's design table gives it, for tests
// whose cases are written in those names; a name the form lacks fails the
// test that asked.

#include <stdexcept>
#include <string>
#include <string_view>

#include "rupina/window/form.hpp"

namespace rupina::testing {

inline window::Control& namedControl(window::Form& form, std::string_view name, int index = -1) {
    if (window::Control* c = form.find(name, index)) return *c;
    throw std::logic_error("the form has no control " + std::string(name) + "(" +
                           std::to_string(index) + ")");
}

inline platform::Timer& namedTimer(window::Form& form, std::string_view name) {
    if (platform::Timer* t = form.findTimer(name)) return *t;
    throw std::logic_error("the form has no timer " + std::string(name));
}

}  // namespace rupina::testing
