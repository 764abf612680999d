// SPDX-License-Identifier: MIT
#include "scene.hpp"

#include <QDeadlineTimer>
#include <QPainter>
#include <QThread>
#include <algorithm>

#include "game_run.hpp"
#include "geometry.hpp"
#include "rupina/core/layouts.hpp"
#include "rupina/window/fonts.hpp"

namespace rupina::e2e {

// Looks about every 20 ms until readBoard finds tiles. The image and the reading come from the
// same grab, so a caller can check the colours of the very picture the board was read from. On a
// timeout the last shot comes back without tiles, its reading saying what was wrong.
BoardShot waitForBoard(WindowId window, int timeoutMs, const QRect& area) {
    const QDeadlineTimer deadline(timeoutMs);
    BoardShot shot;
    do {
        shot.image = grab(window, area);
        shot.reading = readBoard(shot.image);
        if (shot.reading.tiles) return shot;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return shot;
}

// A readable board is not enough here, since the finished game may still be on the screen after
// the restart click: the tiles must also form a starting layout, on cyan. After a timeout the last
// shot may still hold tiles that failed those two checks, so callers check the layout and
// background again.
BoardShot waitForFreshGame(WindowId window, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    BoardShot shot;
    do {
        shot.image = grab(window);
        shot.reading = readBoard(shot.image);
        if (shot.reading.tiles && startLayoutOf(*shot.reading.tiles) >= 0 &&
            backgroundIs(shot.image, kCyan))
            return shot;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return shot;
}

// Gives the index of the first layout equal to `tiles`, or -1 for none.
int startLayoutOf(const testing::Tiles& tiles) {
    for (int k = 0; k < core::kLayoutCount; ++k) {
        const core::StartLayout& layout = core::kStartLayouts[static_cast<std::size_t>(k)];
        if (std::equal(layout.begin(), layout.end(), tiles.begin())) return k;
    }
    return -1;
}

QPoint cellCentre(int cell) {
    return boardCell(cell).center();
}

namespace {

// One entry per pixel of `area`, row by row. Pixels outside the picture count as no ink rather
// than being left out, so areas of equal size give masks that can be compared entry by entry.
std::vector<bool> blueInk(const QImage& screen, const QRect& area) {
    std::vector<bool> mask;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = screen.valid(x, y) ? screen.pixel(x, y) : 0;
            mask.push_back(qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90);
        }
    return mask;
}

}  // namespace

int ClockInk::inkOf(const std::vector<bool>& mask) const {
    return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

ClockInk clockInk(const QImage& screen) {
    const QRect labels = clockLabels();
    // Minutes are taken from the first quarter of the labels and seconds from the third: with
    // labels 100 pixels wide, columns 0 to 24 and 50 to 74. Both areas have the same size, which
    // clockAtZero needs to compare them.
    const int width = labels.width() / 4;
    const QRect minutes(labels.left(), labels.top(), width, labels.height());
    return {blueInk(screen, minutes), blueInk(screen, minutes.translated(2 * width, 0))};
}

// Of the pixels inked in either mask, the share inked in just one: two masks of 10 pixels with 5
// in common give 10 / 15, about 0.67. Two blank masks give 0, as if equal, so a caller must rule
// out blankness itself.
double maskDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int either = 0, differ = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        either += a[i] || b[i];
        differ += a[i] != b[i];
    }
    return either == 0 ? 0 : double(differ) / either;
}

bool clockAtZero(const QImage& screen) {
    const ClockInk ink = clockInk(screen);
    // No digit is recognised: at zero the minutes and the seconds simply look alike. The ink count
    // comes first because two blank areas would look alike too.
    return ink.inkOf(ink.minutes) > 20 && maskDifference(ink.minutes, ink.seconds) < 0.05;
}

bool backgroundIs(const QImage& screen, QRgb colour) {
    return shareOfColour(screen, openBackground(), colour, 8) > 0.99;
}

QImage picture(const QString& name) {
    return QImage(sourcePath(QStringLiteral("assets/pictures/") + name));
}

double fireworkShowing(const QImage& screen, int index) {
    // Made once, at the size each firework has on the screen, so that pixel (x, y) here lies at
    // (left + x, top + y) there. A picture that fails to load has no pixels and ends as a share of
    // 0.
    static const std::array<QImage, 3> drawn = [] {
        std::array<QImage, 3> images;
        for (int k = 0; k < 3; ++k)
            images[static_cast<std::size_t>(k)] =
                picture(QStringLiteral("hanabi%1.gif").arg(k))
                    .convertToFormat(QImage::Format_ARGB32)
                    .scaled(firework(k).size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return images;
    }();
    const QImage& image = drawn[static_cast<std::size_t>(index)];
    const QRect area = firework(index);
    int opaque = 0, showing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb f = image.pixel(x, y);
            // Only the firework's own bright sparks: its edges blend with
            // whatever lies under it.
            if (qAlpha(f) < 255 || qRed(f) + qGreen(f) + qBlue(f) < 150) continue;
            ++opaque;
            const QRgb s = screen.pixel(area.left() + x, area.top() + y);
            if (std::abs(qRed(s) - qRed(f)) + std::abs(qGreen(s) - qGreen(f)) +
                    std::abs(qBlue(s) - qBlue(f)) <
                60)
                ++showing;
        }
    return opaque == 0 ? 0 : double(showing) / opaque;
}

// Scans columns from the left and gives the first with at least two yellow pixels, so a lone stray
// one does not count. Successive values that shrink mean the message is scrolling left.
std::optional<int> messageLeft(const QImage& screen) {
    const QRect band = messageBand(screen.width());
    for (int x = band.left(); x <= band.right(); ++x) {
        int yellow = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QRgb p = screen.pixel(x, y);
            yellow += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60;
        }
        if (yellow >= 2) return x;
    }
    return std::nullopt;
}

// The position in this list is the number readTitle reports as `message`; drawnTitles keeps the
// same order.
const std::vector<QString>& congratulations() {
    static const std::vector<QString> texts = {
        QStringLiteral("やったね、ありがとう"),
        QStringLiteral("おめでとう、完成です"),
        QStringLiteral("よくできました。あっぱれ"),
        QStringLiteral("すごいすごい完璧だ"),
        QStringLiteral("いいですね。その調子でもう一回"),
        QStringLiteral("ホームページもよろしく→"),
        QStringLiteral("ルピナパズルでした"),
    };
    return texts;
}

namespace {

// The green range keeps out pure magenta (green 0) and white (green 255), while the title's 255,
// 128, 255 passes. A glyph edge blended halfway into black, about 128, 64, 128, does not count.
bool pink(QRgb p) {
    return qRed(p) > 200 && qBlue(p) > 200 && qGreen(p) > 70 && qGreen(p) < 190;
}

std::vector<bool> pinkInk(const QImage& image, const QRect& area) {
    std::vector<bool> mask;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            mask.push_back(image.valid(x, y) && pink(image.pixel(x, y)));
    return mask;
}

// A congratulation's pink ink where the title stands, drawn in the title's
// face and size as the game picks them, `lower` pixels below the middle of
// its line (a face may sit its glyphs a little higher or lower in the line).
std::vector<bool> drawnTitle(const QString& text, int lower) {
    // The same size as the area readTitle cuts from the screen, so both masks line up pixel for
    // pixel.
    const QRect line = titleLine();
    QImage image(line.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const QFont font = window::fontFor({"HG創英角ｺﾞｼｯｸUB", 26.25, false});
    painter.setFont(font);
    painter.setPen(QColor(255, 128, 255));
    painter.drawText(QRectF(0, lower, line.width(), font.pixelSize()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
    painter.end();
    return pinkInk(image, image.rect());
}

// Each congratulation as drawnTitle has it, at each height it may sit at.
constexpr int kTitleSlack = 3;
// Indexed by congratulation, then by height (seven, from -3 to 3), then by pixel. Drawn at the
// first call and kept, because readTitle is called for frame after frame.
const std::vector<std::vector<std::vector<bool>>>& drawnTitles() {
    static const auto titles = [] {
        std::vector<std::vector<std::vector<bool>>> all;
        for (const QString& text : congratulations()) {
            all.emplace_back();
            for (int lower = -kTitleSlack; lower <= kTitleSlack; ++lower)
                all.back().push_back(drawnTitle(text, lower));
        }
        return all;
    }();
    return titles;
}

}  // namespace

// Scores each congratulation by its best height, as the ink shared with the screen over the ink in
// either. With no pink on the screen a drawn text scores 0, and `message` keeps its initial value.
TitleReading readTitle(const QImage& screen) {
    TitleReading reading;
    const QRect line = titleLine();
    const std::vector<bool> seen = pinkInk(screen, line);
    reading.pinkPixels = static_cast<int>(std::count(seen.begin(), seen.end(), true));
    for (std::size_t k = 0; k < congratulations().size(); ++k) {
        double overlap = 0;
        for (const std::vector<bool>& candidate : drawnTitles()[k])
            overlap = std::max(overlap, 1.0 - maskDifference(seen, candidate));
        // A new best pushes the old one down to runner-up: from zeros, scores of 0.3, 0.8 and 0.5
        // end as 0.8 with runner-up 0.5. A tie leaves the earlier text in front and makes the two
        // figures equal, which shows the title is ambiguous.
        if (overlap > reading.overlap) {
            reading.runnerUp = reading.overlap;
            reading.overlap = overlap;
            reading.message = static_cast<int>(k);
        } else if (overlap > reading.runnerUp) {
            reading.runnerUp = overlap;
        }
    }
    return reading;
}

}  // namespace rupina::e2e
