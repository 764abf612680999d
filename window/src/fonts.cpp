// SPDX-License-Identifier: MIT
#include "rupina/window/fonts.hpp"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QResource>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if RUPINA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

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

#if RUPINA_HAVE_FONTCONFIG

// The machine's choices of how glyphs are drawn (hinting, smoothing, the
// order of a screen's subpixels): the configuration's files numbered 10 to
// 19, by fontconfig's convention, and the user's own file.
std::string renderingChoices() {
    std::string xml;
    // Asked of a configuration of our own: asked of none, fontconfig would
    // first load the machine's whole configuration to answer.
    FcConfig* empty = FcConfigCreate();
    FcChar8* main = empty ? FcConfigGetFilename(empty, nullptr) : nullptr;
    if (empty) FcConfigDestroy(empty);
    if (main) {
        const std::filesystem::path dir =
            std::filesystem::path(reinterpret_cast<const char*>(main)).parent_path() / "conf.d";
        FcStrFree(main);
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 3 && name[0] == '1' && name[2] == '-' && name.ends_with(".conf"))
                files.push_back(entry.path().string());
        }
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            xml += "<include ignore_missing=\"yes\">" + file + "</include>";
    }
    xml += "<include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>";
    xml += "<include ignore_missing=\"yes\" deprecated=\"yes\">~/.fonts.conf</include>";
    return xml;
}

FcConfig* configurationOf(const std::string& body) {
    const std::string xml = "<?xml version=\"1.0\"?><fontconfig>" + body + "</fontconfig>";
    FcConfig* config = FcConfigCreate();
    if (config &&
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                       FcFalse) &&
        FcConfigBuildFonts(config))
        return config;
    if (config) FcConfigDestroy(config);
    return nullptr;
}

bool hasFamily(FcConfig* config, const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* found = FcFontList(config, pattern, objects);
    const bool has = found && found->nfont > 0;
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return has;
}

#endif

}  // namespace

void useOnlyTheGameFacesUnlessTheDesignsAreInstalled() {
#if RUPINA_HAVE_FONTCONFIG
    // Whoever sets fontconfig's own variables has chosen its configuration.
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
        if (std::getenv(variable)) return;
    const std::string rendering = renderingChoices();
    // The usual places for fonts, read from their caches, without the rest
    // of the machine's configuration: enough to see whether one of the
    // design's own faces is installed.
    FcConfig* installed = configurationOf(
        "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
        "<dir prefix=\"xdg\">fonts</dir><dir>~/.fonts</dir>"
        "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
        "<cachedir>~/.fontconfig</cachedir>" +
        rendering);
    if (!installed) return;
    bool designFace = false;
    for (const StandIn& s : kStandIns) {
        const std::string face(s.face);
        designFace =
            designFace || hasFamily(installed, face.c_str()) || hasFamily(installed, s.englishName);
    }
    FcConfigDestroy(installed);
    // A design face draws as the design asks: the machine's whole
    // configuration, as without this.
    if (designFace) return;
    // Otherwise the game draws only with the faces it carries, so Qt is given
    // no font but those, drawn as the machine would draw them.
    if (FcConfig* carried = configurationOf(rendering)) {
        FcConfigSetCurrent(carried);
        FcConfigDestroy(carried);  // the current configuration holds its own reference
    }
#endif
}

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
    // The family that draws, first; the form's own names stay behind it as
    // the face's other names, ahead of the machine's fallbacks.
    QStringList families{familyFor(design), faceName(design)};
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
