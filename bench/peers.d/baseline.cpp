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
//
// Built as rupina_peers_baseline_music it is that window playing the game's
// music besides, "game.mp3" from the folder it starts in, over and over, the
// obvious way too: libmpg123 decoding into PulseAudio's simple API on a
// thread of its own, started once the window is up: the floor for the game's
// memory with its music playing. Built for Windows with
// RUPINA_BASELINE_WINMM instead, winmm plays it, as the Windows game has it
// played: the same window's Windows twin (bench/windows.d).
//
// That window also celebrates once it is clicked, as plainly as Qt allows and
// no more than the game's celebration asks: a strip the game's width and
// its message's height, holding the message, moves 80 twips every 30 ms by
// scrolling what is on screen, so that only the column coming into view is
// painted; and three firework pictures each blink on a timer of its own
// (200, 300 and 400 ms, then 550, 1100 or 2200 ms at random). It is the
// floor of the game's celebration rows: what a Qt window that changes this
// often costs on the machine.

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <array>

#ifdef RUPINA_BASELINE_WINMM
#include <windows.h>
// After windows.h, which it builds on.
#include <mmsystem.h>
#endif

#ifdef RUPINA_BASELINE_MUSIC
#include <mpg123.h>
#include <pulse/simple.h>

#include <thread>
#include <vector>
#endif

namespace {
constexpr int kPictures = 40;
constexpr int kColumns = 8;
constexpr int kTileCount = 15;

#ifdef RUPINA_BASELINE_TEXTS
constexpr int kTwipsPerPixel = 15;
constexpr int kStepTwips = 80;
constexpr int kTickMs = 30;

// The message's strip: the screen's pixels move, and only what comes into
// view is drawn.
class Strip final : public QWidget {
public:
    explicit Strip(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        font_.setFamily(QStringLiteral("Rupina Pop"));
        font_.setPixelSize(35);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &Strip::tick);
    }
    void start() {
        // Measured once: a tick only moves what is on screen.
        textWidthTwips_ = QFontMetrics(font_).horizontalAdvance(text_) * kTwipsPerPixel;
        offsetTwips_ = width() * kTwipsPerPixel;
        show();
        timer_.start(kTickMs);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::black);
        painter.setFont(font_);
        painter.setPen(Qt::yellow);
        painter.drawText(QPoint(offsetTwips_ / kTwipsPerPixel, 50), text_);
    }

private:
    void tick() {
        const int before = offsetTwips_ / kTwipsPerPixel;
        offsetTwips_ -= kStepTwips;
        if (offsetTwips_ < -textWidthTwips_) {
            offsetTwips_ = width() * kTwipsPerPixel;
            update();
            return;
        }
        scroll(offsetTwips_ / kTwipsPerPixel - before, 0);
    }
    QFont font_;
    QString text_ = QString::fromUtf8("★★ささらぎルピナ★★よろしくお願いします");
    int textWidthTwips_ = 0;
    QTimer timer_;
    int offsetTwips_ = 0;
};

// Three pictures that each blink on a timer of their own; made when the
// celebration starts, as nothing shows them before.
class Fireworks final : public QObject {
public:
    explicit Fireworks(QWidget& window) : QObject(&window), window_(window) {}
    void start() {
        constexpr std::array<int, 3> kFirst{200, 300, 400};
        const QPoint places[] = {{28, 38}, {450, 84}, {250, 4}};
        for (int i = 0; i < 3; ++i) {
            auto* picture = new QLabel(&window_);
            picture->setPixmap(
                QPixmap(QStringLiteral(":/pictures/hanabi%1.gif").arg(i)).scaled(183, 183));
            picture->setGeometry(QRect(places[i], QSize(183, 183)));
            auto* timer = new QTimer(this);
            timer->setTimerType(Qt::PreciseTimer);
            connect(timer, &QTimer::timeout, this, [timer, picture] {
                constexpr std::array<int, 3> kNext{550, 1100, 2200};
                timer->setInterval(kNext[QRandomGenerator::global()->bounded(3)]);
                picture->setVisible(!picture->isVisible());
            });
            timer->start(kFirst[static_cast<std::size_t>(i)]);
        }
    }

private:
    QWidget& window_;
};

// The first click anywhere starts the celebration.
class CelebrateOnClick final : public QObject {
public:
    CelebrateOnClick(QWidget& window, Strip& strip, Fireworks& fireworks)
        : QObject(&window), strip_(strip), fireworks_(fireworks) {
        // The click lands on whichever child is under the pointer.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && !started_) {
            started_ = true;
            qApp->removeEventFilter(this);
            strip_.start();
            fireworks_.start();
        }
        return false;
    }

private:
    Strip& strip_;
    Fireworks& fireworks_;
    bool started_ = false;
};
#endif

#ifdef RUPINA_BASELINE_MUSIC
// Plays the tune until the program ends; says one line and stops if it
// cannot.
void playForever(const char* file) {
    mpg123_init();
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (!decoder || mpg123_open(decoder, file) != MPG123_OK ||
        mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK) {
        qWarning("music floor: cannot decode %s", file);
        return;
    }
    mpg123_format_none(decoder);
    mpg123_format(decoder, rate, channels, MPG123_ENC_SIGNED_16);
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate),
                              static_cast<std::uint8_t>(channels)};
    pa_simple* out = pa_simple_new(nullptr, "music floor", PA_STREAM_PLAYBACK, nullptr, "music",
                                   &spec, nullptr, nullptr, &error);
    if (!out) {
        qWarning("music floor: no sound server");
        return;
    }
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        std::size_t done = 0;
        const int status = mpg123_read(decoder, buffer.data(), buffer.size(), &done);
        if (done > 0 && pa_simple_write(out, buffer.data(), done, &error) < 0) return;
        if (status == MPG123_DONE)
            mpg123_seek(decoder, 0, SEEK_SET);
        else if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            return;
    }
}
#endif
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
#ifdef RUPINA_BASELINE_TEXTS
    // Where the game's message runs: 6510-7695 twips down.
    auto* strip = new Strip(&window);
    strip->setGeometry(0, 434, 793, 79);
    strip->hide();
    auto* fireworks = new Fireworks(window);
    new CelebrateOnClick(window, *strip, *fireworks);
#endif
    window.show();
#ifdef RUPINA_BASELINE_MUSIC
    QTimer::singleShot(0, [] { std::thread(playForever, "game.mp3").detach(); });
#endif
#ifdef RUPINA_BASELINE_WINMM
    // Once, as the game's first play: the floor runs shorter than the tune.
    QTimer::singleShot(0, [] { mciSendStringW(L"play \"game.mp3\"", nullptr, 0, nullptr); });
#endif
    return QApplication::exec();
}
