// SPDX-License-Identifier: MIT
#pragma once

// Listens to the rectangles a form asks to repaint, for as long as it lives,
// a slide counting as where each control was and is; the window's own
// repainting goes on beside it.

#include <QObject>
#include <functional>
#include <utility>
#include <vector>

#include "rupina/window/form.hpp"

namespace rupina::testing {

class RepaintLog {
public:
    // `also` runs on each rectangle after it is written down.
    explicit RepaintLog(window::Form& form, std::function<void(const window::TwipRect&)> also = {})
        : also_(std::move(also)) {
        QObject::connect(&form, &window::Form::invalidated, &listening_,
                         [this](const window::TwipRect& r) {
                             rects.push_back(r);
                             if (also_) also_(r);
                         });
        // A slide: every rectangle it touched, both those each control left
        // and those it took.
        QObject::connect(&form, &window::Form::slid, &listening_,
                         [this](const window::Slide& slide) {
                             for (const window::TwipRect& r : slide.touched) {
                                 rects.push_back(r);
                                 if (also_) also_(r);
                             }
                         });
    }
    RepaintLog(const RepaintLog&) = delete;
    RepaintLog& operator=(const RepaintLog&) = delete;

    std::vector<window::TwipRect> rects;

private:
    std::function<void(const window::TwipRect&)> also_;
    QObject listening_;  // the connection ends with it
};

}  // namespace rupina::testing
