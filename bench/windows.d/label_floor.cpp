// SPDX-License-Identifier: MIT
// rupina_windows_label_floor: the least a Qt Widgets program for Windows can
// be, built with the same static Qt and flags as the game: one window of the
// game's size holding one label. bench/windows-peers weighs the game's
// program, its first frame and its memory against it: what the game adds to
// Qt is the difference.

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("floor"));
    label.setWindowTitle(QStringLiteral("floor: one label"));
    label.resize(793, 541);
    label.show();
    return QApplication::exec();
}
