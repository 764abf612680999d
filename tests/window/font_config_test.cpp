// SPDX-License-Identifier: MIT
// Which fonts Qt is given: where none of the design's faces is installed,
// only the faces the game carries, drawn with the machine's own rendering
// choices; where one is, the machine's whole font configuration, as always.
//
// Each test sets up a home of its own and must run alone in its process
// (CTest runs them so), since fontconfig's configuration and Qt's font
// database are made once per process.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "rupina/window/fonts.hpp"

namespace rupina::window {
namespace {

// A home, a configuration folder and a cache of the test's own; fontconfig's
// variables unset, as on a player's desktop.
struct OwnHome {
    QTemporaryDir dir;
    std::filesystem::path path{dir.path().toStdString()};
    OwnHome() {
        for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
            unsetenv(variable);
        setenv("HOME", path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (path / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (path / "cache").c_str(), 1);
    }
};

// What a configuration decides for drawing a face: hinting, smoothing, the
// order of subpixels, the filter.
std::string renderingOf(FcConfig* config, const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    int hintStyle = -1, rgba = -1, lcdFilter = -1;
    FcBool antialias = FcFalse, hinting = FcFalse;
    FcPatternGetInteger(pattern, FC_HINT_STYLE, 0, &hintStyle);
    FcPatternGetInteger(pattern, FC_RGBA, 0, &rgba);
    FcPatternGetInteger(pattern, FC_LCD_FILTER, 0, &lcdFilter);
    FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &antialias);
    FcPatternGetBool(pattern, FC_HINTING, 0, &hinting);
    FcPatternDestroy(pattern);
    return "hintstyle " + std::to_string(hintStyle) + ", rgba " + std::to_string(rgba) +
           ", lcdfilter " + std::to_string(lcdFilter) + ", antialias " + std::to_string(antialias) +
           ", hinting " + std::to_string(hinting);
}

int systemFonts(FcConfig* config) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    return fonts ? fonts->nfont : 0;
}

TEST(GameFaces, AloneWhereNoDesignFaceIsInstalled) {
    OwnHome home;
    FcConfig* machine = FcInitLoadConfigAndFonts();
    ASSERT_NE(machine, nullptr);
    ASSERT_GT(systemFonts(machine), 0) << "the machine has no fonts to leave out";

    useOnlyTheGameFacesUnlessTheDesignsAreInstalled();
    FcConfig* current = FcConfigGetCurrent();
    EXPECT_EQ(systemFonts(current), 0);
    EXPECT_EQ(renderingOf(current, kGothicFamily), renderingOf(machine, kGothicFamily));
    FcConfigDestroy(machine);

    int argc = 1;
    char name[] = "font_config_tests";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerGameFaces();
    QStringList families = QFontDatabase::families();
    // Qt lists its generic names whatever fontconfig holds.
    for (const char* generic : {"Monospace", "Sans Serif", "Serif"})
        families.removeAll(QString::fromLatin1(generic));
    families.sort();
    EXPECT_EQ(families, (QStringList{kGothicFamily, kPopFamily}));
}

TEST(GameFaces, TheMachinesFontsWhereADesignFaceIsInstalled) {
    OwnHome home;
    // A face of the design in the user's own fonts: any installed face,
    // named on scanning as the design's button face is named.
    FcConfig* machine = FcInitLoadConfigAndFonts();
    FcPattern* any = FcNameParse(reinterpret_cast<const FcChar8*>("sans"));
    FcConfigSubstitute(machine, any, FcMatchPattern);
    FcDefaultSubstitute(any);
    FcResult result;
    FcPattern* found = FcFontMatch(machine, any, &result);
    FcChar8* file = nullptr;
    ASSERT_TRUE(found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch);
    const std::filesystem::path fonts = home.path / ".fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file(reinterpret_cast<const char*>(file), fonts / "design.ttf");
    FcPatternDestroy(found);
    FcPatternDestroy(any);
    FcConfigDestroy(machine);
    std::filesystem::create_directories(home.path / "config/fontconfig");
    std::ofstream(home.path / "config/fontconfig/fonts.conf")
        << "<?xml version=\"1.0\"?><fontconfig><match target=\"scan\">"
           "<test name=\"file\" compare=\"contains\"><string>/.fonts/</string></test>"
           "<edit name=\"family\" mode=\"assign\"><string>MS PGothic</string></edit>"
           "</match></fontconfig>";

    useOnlyTheGameFacesUnlessTheDesignsAreInstalled();
    // Nothing was set: fontconfig loads the machine's configuration, which
    // sees the design face too.
    FcConfig* current = FcConfigGetCurrent();
    EXPECT_GT(systemFonts(current), 1);
    FcPattern* design = FcNameParse(reinterpret_cast<const FcChar8*>("MS PGothic"));
    FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* listed = FcFontList(current, design, families);
    EXPECT_TRUE(listed && listed->nfont > 0) << "the design face is not installed after all";
    if (listed) FcFontSetDestroy(listed);
    FcObjectSetDestroy(families);
    FcPatternDestroy(design);
}

}  // namespace
}  // namespace rupina::window
