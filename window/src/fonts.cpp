#include "rupina/window/fonts.hpp"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

namespace rupina::window {

namespace {

struct StandIns {
    std::string_view face;
    QStringList families;
    QFont::Weight weight;
};

const StandIns& standInsFor(std::string_view face) {
    static const StandIns table[] = {
        {"ＭＳ Ｐゴシック", {"MS PGothic", "IPAPGothic", "Noto Sans CJK JP"}, QFont::Normal},
        {"HG創英角ｺﾞｼｯｸUB", {"HGSoeiKakugothicUB", "Noto Sans CJK JP"}, QFont::Black},
        {"HG創英角ﾎﾟｯﾌﾟ体", {"HGSoeiKakupoptai", "RocknRoll One", "Noto Sans CJK JP"},
         QFont::Normal},
    };
    static const StandIns none{"", {"Noto Sans CJK JP"}, QFont::Normal};
    for (const StandIns& s : table)
        if (s.face == face) return s;
    return none;
}

}  // namespace

QFont fontFor(const FontDesign& design) {
    const QString face = QString::fromUtf8(design.face.data(), static_cast<qsizetype>(design.face.size()));
    const StandIns& standIns = standInsFor(design.face);
    QFont font;
    QStringList families{face};
    families += standIns.families;
    font.setFamilies(families);
    font.setPixelSize(static_cast<int>(std::lround(design.points * 4.0 / 3.0)));
    // The heavy gothic is heavy by design; a stand-in has to be asked for it.
    const bool namedFaceInstalled = QFontDatabase::hasFamily(face);
    if (design.bold)
        font.setWeight(QFont::Bold);
    else if (!namedFaceInstalled)
        font.setWeight(standIns.weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace rupina::window
