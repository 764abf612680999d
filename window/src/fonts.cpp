// SPDX-License-Identifier: MIT
#include "rupina/window/fonts.hpp"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QResource>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <string>

#include "rupina/platform/failure_line.hpp"
#include "rupina/window/twips.hpp"

namespace rupina::window {

namespace {

struct StandIn {
    std::string_view face;
    const char* englishName;  // the same face as a system may also list it
    const char* family;       // the carried face that stands in for it
    QFont::Weight weight;
};

// The carried gothic is cut from a bold face, which is the heaviest it has.
constexpr StandIn kStandIns[] = {
    {"ＭＳ Ｐゴシック", "MS PGothic", kGothicFamily, QFont::Bold},
    {"HG創英角ｺﾞｼｯｸUB", "HGSoeiKakugothicUB", kGothicFamily, QFont::Bold},
    {"HG創英角ﾎﾟｯﾌﾟ体", "HGSoeiKakupoptai", kPopFamily, QFont::Normal},
};

const StandIn& standInFor(std::string_view face) {
    for (const StandIn& s : kStandIns)
        if (s.face == face) return s;
    static constexpr StandIn gothic{"", "", kGothicFamily, QFont::Bold};
    return gothic;
}

QString faceName(const FontDesign& design) {
    return QString::fromUtf8(design.face.data(), static_cast<qsizetype>(design.face.size()));
}

// The narrowest a stand-in is drawn: past this it would no longer read as
// the same face.
constexpr int kNarrowestStretch = 60;

}  // namespace

void registerGameFaces() {
    static const bool registered = [] {
        for (const char* path : {":/fonts/rupina-gothic.otf", ":/fonts/rupina-pop.ttf"}) {
            const QResource resource(QString::fromLatin1(path));
            if (!resource.isValid()) {
                platform::writeFailureLine(std::string("the game's face ") + path + " is missing");
                continue;
            }
            // Stored uncompressed: Qt reads the face from the program's own data.
            const QByteArray data =
                resource.compressionAlgorithm() == QResource::NoCompression
                    ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                              static_cast<qsizetype>(resource.size()))
                    : resource.uncompressedData();
            if (QFontDatabase::addApplicationFontFromData(data) < 0)
                platform::writeFailureLine(std::string("the game's face ") + path +
                                           " cannot be read");
        }
        return true;
    }();
    (void)registered;
}

namespace {

// The form's own face as this machine names it, or nothing when it is not installed.
QString installedFace(const FontDesign& design) {
    const QString face = faceName(design);
    if (QFontDatabase::hasFamily(face)) return face;
    const QString english = QString::fromLatin1(standInFor(design.face).englishName);
    if (!english.isEmpty() && QFontDatabase::hasFamily(english)) return english;
    return {};
}

}  // namespace

QString familyFor(const FontDesign& design) {
    registerGameFaces();
    const QString installed = installedFace(design);
    return installed.isEmpty() ? QString::fromLatin1(standInFor(design.face).family) : installed;
}

QFont fontFor(const FontDesign& design) {
    registerGameFaces();
    const StandIn& standIn = standInFor(design.face);
    QStringList families{faceName(design)};
    if (*standIn.englishName) families << QString::fromLatin1(standIn.englishName);
    families << QString::fromLatin1(standIn.family);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(static_cast<int>(std::lround(design.points * 4.0 / 3.0)));
    // The heavy gothic is heavy by design; a stand-in has to be asked for it.
    if (design.bold)
        font.setWeight(QFont::Bold);
    else if (installedFace(design).isEmpty())
        font.setWeight(standIn.weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QStringList wrapLines(const QString& text, const QFont& font, qreal width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

QFont labelFont(const ControlDesign& label) {
    QFont font = fontFor(label.font);
    if (label.autoSize) return font;
    const QRectF area = exactRect(label.rect);
    const qreal width = area.width();
    const int lines = std::max(1, static_cast<int>(area.height()) / std::max(1, font.pixelSize()));
    QStringList texts{
        QString::fromUtf8(label.text.data(), static_cast<qsizetype>(label.text.size()))};
    if (!label.widestText.empty())
        texts << QString::fromUtf8(label.widestText.data(),
                                   static_cast<qsizetype>(label.widestText.size()));
    // A line must also keep its ink off the label's edges: one pixel each side.
    const auto fits = [&](const QFont& f) {
        const QFontMetricsF metrics(f);
        for (const QString& text : texts) {
            const QStringList wrapped = wrapLines(text, f, width);
            if (wrapped.size() > lines) return false;
            for (const QString& line : wrapped)
                if (metrics.horizontalAdvance(line.trimmed()) > width - 2) return false;
        }
        return true;
    };
    font.setStretch(100);
    if (fits(font)) return font;
    // Stretching scales every advance alike, so the widest text tells how
    // narrow the face must be; each try costs a font engine, so guess first
    // and then only step down where wrapping wastes room.
    const QFontMetricsF metrics(font);
    qreal widest = 1;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    int stretch = static_cast<int>(std::floor(100 * lines * (width - 2) / widest));
    for (stretch = std::clamp(stretch, kNarrowestStretch, 99); stretch > kNarrowestStretch;
         stretch -= 2) {
        font.setStretch(stretch);
        if (fits(font)) return font;
    }
    font.setStretch(kNarrowestStretch);
    return font;
}

}  // namespace rupina::window
