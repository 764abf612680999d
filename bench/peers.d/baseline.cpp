// SPDX-License-Identifier: MIT
// rupina_peers_baseline: the yardstick for bench/peers. A plain Qt Widgets
// window of the game's size showing forty pictures, done the obvious way:
// every picture decoded from the embedded JPEGs and put on a QLabel in a grid
// layout before the window is shown. Whatever the game costs beyond this is
// its own doing.

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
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
    // Owned by the window, like the labels it lays out.
    auto* grid = new QGridLayout(&window);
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
