// SPDX-License-Identifier: MIT
#include "rupina/window/label_painter.hpp"

#include <QFontMetricsF>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "rupina/window/fonts.hpp"

namespace rupina::window {

const QFont& LabelPainter::fontOf(const Control& label) {
    auto found = fonts_.find(&label.design());
    if (found == fonts_.end())
        found = fonts_.emplace(&label.design(), labelFont(label.design())).first;
    return found->second;
}

const std::vector<LabelPainter::Line>& LabelPainter::linesOf(const Control& label,
                                                             const QFont& font) {
    Lines& cached = lines_[&label.design()];
    if (cached.text == label.text() && cached.width == label.width()) return cached.lines;
    cached.text = label.text();
    cached.width = label.width();
    cached.lines.clear();
    // Auto-size labels are one line by design; the others wrap inside their width.
    const QStringList lines = label.design().autoSize
                                  ? QStringList{label.text()}
                                  : wrapLines(label.text(), font, exactRect(label.rect()).width());
    const QFontMetricsF metrics(font);
    for (const QString& line : lines) {
        QStaticText text(line);
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), font);
        // A static text is drawn from its top, its baseline one ascent below.
        const QRectF ink = metrics.tightBoundingRect(line).translated(0, metrics.ascent());
        cached.lines.push_back({std::move(text), ink.top(), ink.bottom()});
    }
    return cached.lines;
}

void LabelPainter::draw(QPainter& painter, const Control& label) {
    const QFont& font = fontOf(label);
    const QRectF area = exactRect(label.rect());
    const qreal lineHeight = font.pixelSize();
    painter.save();
    painter.setFont(font);
    painter.setPen(toQColor(label.foreColor()));
    const bool centre = label.design().alignment == Alignment::centre;
    // The rows of pixels the label may draw on, as the window clips it.
    const QRect rows = drawnRect(label.rect());
    // From the label's drawn edge rather than its exact one, so that a label
    // moved by whole pixels draws the very same pixels there: the scrolling
    // message moves what is on screen and paints only what comes into view.
    // The design puts every label on a whole pixel, where the two agree.
    const qreal left = rows.left();
    const qreal ascent = QFontMetricsF(font).ascent();
    qreal y = area.top();
    for (const Line& line : linesOf(label, font)) {
        const qreal width = line.text.size().width();
        const qreal x = centre ? left + (area.width() - width) / 2 : left;
        // Centred in its line like the text drawn into a rectangle. A face
        // whose glyphs sit low in their box (the gothic standing in for the
        // title's) would then run past the label's foot and lose the bottom
        // of its strokes to the label's edge: such a line is lifted onto the
        // whole pixel row where all of it shows, a row spare for smoothing.
        qreal top = y + (lineHeight - line.text.size().height()) / 2;
        const qreal baseline = std::round(top + ascent);
        const qreal lowest = std::floor(rows.bottom() + 1 - (line.inkBottom - ascent)) - 1;
        const qreal highest = std::ceil(rows.top() - (line.inkTop - ascent));
        if (baseline > lowest) top = std::max(lowest, highest) - ascent;
        painter.drawStaticText(QPointF(x, top), line.text);
        y += lineHeight;
    }
    painter.restore();
}

}  // namespace rupina::window
