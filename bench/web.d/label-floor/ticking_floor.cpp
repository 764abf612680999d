// SPDX-License-Identifier: MIT
// rupina_web_ticking_floor: the one-label floor with a clock, for
// bench/web-peers. Its label counts the seconds as the game's clock does,
// one repaint a second and nothing else: what any Qt Widgets program with a
// clock costs the browser while it sits idle on a page.

#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("0"));
    label.setWindowTitle(QStringLiteral("floor: one label, ticking"));
    label.resize(793, 541);
    label.show();
    int seconds = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, &label,
                     [&label, &seconds] { label.setText(QString::number(++seconds)); });
    clock.start(1000);
    return QApplication::exec();
}
