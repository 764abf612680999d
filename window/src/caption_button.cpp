// SPDX-License-Identifier: MIT
#include "rupina/window/caption_button.hpp"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <vector>

namespace rupina::window {

namespace {

constexpr int kMargin = 3;  // px between the caption and the button's edge

// The style keeps the button faces it draws in Qt's pixmap cache, under a key
// that names the palette object, not its colours. Every game is a new window
// whose buttons get palettes of their own, so each restart would add faces the
// cache already holds, and the game would grow until the cache is full. Faces
// are drawn with one kept palette per set of colours instead, which every
// window shares. Colours change rarely (a new desktop theme), so a handful is
// plenty; past that the list starts afresh.
QPalette keptPalette(const QPalette& palette) {
    constexpr std::size_t kMaxKept = 8;
    static std::vector<QPalette> kept;
    for (const QPalette& p : kept)
        if (p == palette) return p;
    if (kept.size() == kMaxKept) kept.clear();
    kept.push_back(palette);
    return palette;
}

}  // namespace

CaptionButton::CaptionButton(const QString& caption, QWidget* parent) : QPushButton(parent) {
    setText(caption);
    setAccessibleName(caption.simplified());
}

QStringList CaptionButton::captionLines() const {
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal lineWidth = std::max(1, width() - 2 * kMargin);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        const QString part = text().mid(line.textStart(), line.textLength()).trimmed();
        if (!part.isEmpty()) lines << part;
    }
    layout.endLayout();
    return lines;
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette = keptPalette(option.palette);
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
