// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <map>
#include <vector>

#include "rupina/window/form.hpp"

namespace rupina::window {

// A colour of the form as Qt paints it.
inline QColor toQColor(BgrColor c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// Lays out and draws the form's labels. Each label's font is chosen once,
// and its text broken into lines and shaped once until its text or width
// changes: the scrolling message is redrawn on every tick.
class LabelPainter {
public:
    // A label's text where the window lays it out, with nothing cut away.
    // The window clips it to the label's rectangle, which is what gets
    // repainted when the label changes; drawn without that, a check sees
    // whether any of a text would fall outside.
    void draw(QPainter& painter, const Control& label);

private:
    struct Line {
        QStaticText text;
        // Where the line's ink starts and ends below the top it is drawn at.
        qreal inkTop = 0;
        qreal inkBottom = 0;
    };
    struct Lines {
        QString text;
        int width = -1;
        std::vector<Line> lines;
    };
    const std::vector<Line>& linesOf(const Control& label, const QFont& font);
    const QFont& fontOf(const Control& label);

    std::map<const ControlDesign*, QFont> fonts_;
    std::map<const ControlDesign*, Lines> lines_;
};

}  // namespace rupina::window
