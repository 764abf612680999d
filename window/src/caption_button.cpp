// SPDX-License-Identifier: MIT
#include "rupina/window/caption_button.hpp"

#include <QStyleOptionButton>
#include <QStylePainter>

#include "rupina/window/fonts.hpp"

namespace rupina::window {

namespace {

constexpr int kMargin = 3;  // px between the caption and the button's edge

}  // namespace

CaptionButton::CaptionButton(const QString& caption, QWidget* parent) : QPushButton(parent) {
    setText(caption);
#if QT_CONFIG(accessibility)
    // A screen reader reads the caption as one line. (A page's Qt feeds no
    // screen reader, and is built without accessibility.)
    setAccessibleName(caption.simplified());
#endif
}

QStringList CaptionButton::captionLines() const {
    QStringList lines;
    for (const QString& line : wrapLines(text(), font(), std::max(1, width() - 2 * kMargin))) {
        const QString part = line.trimmed();
        if (!part.isEmpty()) lines << part;
    }
    return lines;
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QStringList lines = captionLines();
    // Lines a font's em apart, as the form's faces set them: a face with a
    // taller line (the CJK stand-ins leave room for accents) would push two
    // lines past the button's edges.
    const int lineHeight =
        font().pixelSize() > 0 ? font().pixelSize() : QFontMetrics(font()).height();
    int y = (height() - lineHeight * static_cast<int>(lines.size())) / 2;
    if (isDown()) y += 1;
    painter.setPen(palette().color(QPalette::ButtonText));
    for (const QString& line : lines) {
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                         line);
        y += lineHeight;
    }
}

}  // namespace rupina::window
