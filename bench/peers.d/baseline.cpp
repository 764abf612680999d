// SPDX-License-Identifier: MIT
// rupina_peers_baseline: the floors of bench/peers. A plain Qt Widgets
// window of the game's size showing forty pictures, done the obvious way:
// every picture decoded from the embedded JPEGs and put on a QLabel in a grid
// layout before the window is shown. It draws no text, so Qt never builds its
// font database: the floor for the pictures.
//
// Built as rupina_peers_baseline_text it also shows the game's texts in the
// game's own faces (the title, the clock, the caption and the two buttons'
// captions), again the obvious way, with the machine's font configuration:
// the floor for a window with the game's texts, so that the table shows what
// Qt's text costs and what is the game's own.

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {
constexpr int kPictures = 40;
constexpr int kColumns = 8;
constexpr int kTileCount = 15;
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("baseline: 40 pictures"));
    // Owned by the window, like the labels and buttons they lay out.
    auto* column = new QVBoxLayout(&window);
#ifdef RUPINA_BASELINE_TEXTS
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/rupina-gothic.otf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/rupina-pop.ttf"));
    // Two rows, so that the window keeps the game's size.
    QHBoxLayout* rows[] = {new QHBoxLayout, new QHBoxLayout};
    for (QHBoxLayout* row : rows) column->addLayout(row);
    struct Text {
        const char* utf8;
        const char* family;
        int pixels;
        bool button;
        int row;
    };
    const Text kTexts[] = {
        {"ルピナを完成させてください", "Rupina Gothic", 35, false, 0},
        {"０", "Rupina Pop", 21, false, 0},
        {"分", "Rupina Pop", 21, false, 0},
        {"０", "Rupina Pop", 21, false, 0},
        {"秒", "Rupina Pop", 21, false, 0},
        {"こんなふうに", "Rupina Gothic", 19, false, 1},
        {"作者HP", "Rupina Gothic", 15, true, 1},
        {"　　　もう一度　　　はじめから", "Rupina Gothic", 15, true, 1},
    };
    for (const Text& t : kTexts) {
        QFont font(QString::fromLatin1(t.family));
        font.setPixelSize(t.pixels);
        font.setBold(true);
        QWidget* widget = t.button
                              ? static_cast<QWidget*>(new QPushButton(QString::fromUtf8(t.utf8)))
                              : static_cast<QWidget*>(new QLabel(QString::fromUtf8(t.utf8)));
        widget->setFont(font);
        rows[t.row]->addWidget(widget);
    }
#endif
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    for (int i = 0; i < kPictures; ++i) {
        const QImage image(
            QStringLiteral(":/pictures/tile%1.jpg").arg(i % kTileCount, 2, 10, QChar(u'0')));
        auto* label = new QLabel(&window);
        label->setPixmap(QPixmap::fromImage(image).scaled(90, 90, Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
        grid->addWidget(label, i / kColumns, i % kColumns);
    }
    window.resize(793, 541);
    window.show();
    return QApplication::exec();
}
