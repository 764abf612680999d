// SPDX-License-Identifier: MIT
#include "rupina/window/design.hpp"

#include <array>

namespace rupina::window {

namespace {

// Builds the form's design table at compile time, one row for each of its 58 controls, giving its
// kind, place in twips and starting state. Small builders set what each kind needs on top of
// ControlDesign's defaults, makeDesign lays the rows in a fixed order, and controlDesigns hands
// out a read-only view. Control arrays such as koma and seikai share a name, so a row is told
// apart by name and index together.
constexpr FontDesign kButtonFont{"ＭＳ Ｐゴシック", 11.25, true};
constexpr FontDesign kScratchFont{"ＭＳ Ｐゴシック", 9, false};
constexpr FontDesign kClockFont{"HG創英角ﾎﾟｯﾌﾟ体", 15.75, false};
constexpr FontDesign kCaptionFont{"HG創英角ｺﾞｼｯｸUB", 14.25, false};
constexpr FontDesign kTitleFont{"HG創英角ｺﾞｼｯｸUB", 26.25, false};
constexpr FontDesign kMessageFont{"HG創英角ﾎﾟｯﾌﾟ体", 26.25, false};

// Red sits in the low byte, so 0x00FF0000 splits into red 0, green 0, blue 255, the reverse of the
// usual RGB order.
constexpr BgrColor kBlue = 0x00FF0000;
constexpr BgrColor kYellow = 0x0000FFFF;
constexpr BgrColor kMagenta = 0x00FF00FF;

constexpr ControlDesign timer(std::string_view name, int interval, bool enabled) {
    ControlDesign c{ControlKind::timer, name};
    c.visible = false;
    c.enabled = enabled;
    c.interval = interval;
    return c;
}

constexpr ControlDesign image(std::string_view name, int index, TwipRect rect, bool visible,
                              PictureId picture, bool border) {
    ControlDesign c{ControlKind::image, name, index, rect, visible};
    c.picture = picture;
    c.border = border;
    return c;
}

constexpr ControlDesign label(std::string_view name, int index, TwipRect rect, bool visible,
                              std::string_view text, FontDesign font, BgrColor colour,
                              bool autoSize) {
    ControlDesign c{ControlKind::label, name, index, rect, visible};
    c.text = text;
    c.font = font;
    c.foreColor = colour;
    // An autosized label keeps its face unstretched in labelFont; any other has it narrowed, down
    // to a limit, to fit its rectangle.
    c.autoSize = autoSize;
    return c;
}

// The numbers of the clock are drawn alike: three digits in either, as
// three-digit minutes (up to 999, over sixteen hours) must fit on one line.
constexpr ControlDesign clockLabel(int index, int left, std::string_view text) {
    ControlDesign c =
        label("Time", index, {left, 990, 600, 360}, true, text, kClockFont, kBlue, false);
    // labelFont measures this text beside the label's own. The label is 40 by 24 px and the face
    // 21 px high, so "999" gets one line and, less a pixel each side, 38 px.
    if (index == 0 || index == 2) c.widestText = "999";
    return c;
}

constexpr auto makeDesign() {
    // The size must match the rows below: one too many writes past the array, which constant
    // evaluation rejects, and one too few leaves a default row at the end.
    std::array<ControlDesign, 58> d{};
    std::size_t n = 0;
    d[n++] = timer("T", 1000, true);
    d[n++] = timer("M3", 21000, false);
    d[n++] = timer("M2", 60000, false);
    d[n++] = timer("M1", 60000, false);
    {
        ControlDesign c{ControlKind::button, "Command2", -1, {9120, 1170, 2085, 495}, true};
        // The wide spaces give the caption room to break: it is wrapped to the button's 139 px
        // less 3 at either side, and each line is trimmed before it is centred.
        c.text = "　　　もう一度　　　はじめから";
        c.font = kButtonFont;
        d[n++] = c;
    }
    d[n++] = timer("MesT", 30, false);
    d[n++] = timer("Hnat3", 300, false);
    d[n++] = timer("Hnat2", 400, false);
    // Spelt with a capital T, unlike Hnat2 and Hnat3; comparing names is case-sensitive.
    d[n++] = timer("HnaT1", 200, false);
    {
        ControlDesign c{ControlKind::textBox, "Tem", -1, {660, 1020, 615, 405}, false};
        c.font = kScratchFont;
        c.alignment = Alignment::left;
        d[n++] = c;
    }
    {
        ControlDesign c{ControlKind::button, "Command1", -1, {9120, 630, 2085, 495}, true};
        c.text = "作者HP";
        c.font = kButtonFont;
        c.faceColor = kMagenta;
        c.colouredFace = true;
        d[n++] = c;
    }
    d[n++] = image("Kao2", -1, {9720, 6600, 1035, 1095}, false, PictureId::dropSmall, false);
    d[n++] = clockLabel(3, 5220, "秒");
    d[n++] = clockLabel(2, 4620, "０");
    d[n++] = clockLabel(1, 4020, "分");
    d[n++] = clockLabel(0, 3420, "０");
    d[n++] = image("koma", 17, {570, 6690, 1755, 1185}, false, PictureId::finalPiece, true);
    d[n++] = image("hanabi", 1, {6750, 1260, 2745, 2745}, false, PictureId::fireworkB, false);
    d[n++] = image("seikai", 16, {8100, 1680, 3135, 4695}, false, PictureId::finished, false);
    d[n++] =
        label("Tai", 1, {8910, 3780, 1815, 285}, true, "こんなふうに", kCaptionFont, kYellow, true);
    d[n++] = label("Tai", 0, {1110, 270, 7035, 525}, true, "ルピナを完成させてください", kTitleFont,
                   kYellow, true);
    d[n++] = image("kao", -1, {17220, 6510, 975, 1185}, false, PictureId::dropLarge, false);
    // Not autosized: 1095 twips are 73 px, which at 35 px a line leaves room for two lines.
    d[n++] = label("Mes", -1, {10830, 6600, 6255, 1095}, false,
                   "★★ささらぎルピナ★★よろしくお願いします", kMessageFont, kYellow, false);
    d[n++] = image("hanabi", 2, {3750, 60, 2745, 2745}, false, PictureId::fireworkC, false);
    d[n++] = image("hanabi", 0, {420, 570, 2745, 2745}, false, PictureId::fireworkA, false);
    for (int k = 15; k >= 1; --k)
        d[n++] = image("seikai", k, seikaiRect(k), true, k == 15 ? PictureId::none : tilePicture(k),
                       true);
    d[n++] = image("koma", 16, {8100, 6090, 375, 285}, false, PictureId::none, true);
    d[n++] = image("seikai", 0, seikaiRect(0), true, tilePicture(0), true);
    // The cells are designed in the solved arrangement; the load step lays a
    // starting board over them before anyone sees it.
    for (int cell = 0; cell < 16; ++cell)
        d[n++] = image("koma", cell, komaRect(cell), true,
                       cell == 15 ? PictureId::none : tilePicture(cell), true);
    return d;
}

constexpr auto kDesign = makeDesign();
static_assert(kDesign.back().name == "koma" && kDesign.back().index == 15,
              "every control of the form has its row");

}  // namespace

// The table has static storage, so the span and the addresses of its rows stay valid for the whole
// run.
std::span<const ControlDesign> controlDesigns() {
    return kDesign;
}

}  // namespace rupina::window
