// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QStaticText>
#include <QWidget>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "rupina/window/caption_button.hpp"
#include "rupina/window/form.hpp"
#include "rupina/window/services.hpp"

namespace rupina::window {

// The game's one window, for the life of the program. It draws the form's
// images and labels itself, from the bottom of the stack to the top, so
// positions keep their twips; the two buttons and the hidden scratch box are
// real widgets above them. Each game has a form of its own: a restart builds
// a fresh one from the design table, so nothing of the last game carries over.
class GameWindow final : public QWidget {
    Q_OBJECT
public:
    GameWindow(const PictureLibrary& pictures, Services& services, QWidget* parent = nullptr);
    ~GameWindow() override;

    Form& form() { return *form_; }
    Services& services() { return services_; }
    const Form& form() const { return *form_; }

    // Starts a game: music, the music chain, a starting board.
    void load();
    // Ends one: both sounds closed and the form's timers stopped. Runs once a
    // game, whichever way the game ends.
    void unload();
    // Puts the window back as it was built, for a new game: a fresh form from
    // the design table (every control and timer in its design state; what was
    // hung on the old form's timers and signals goes with it), the widgets as
    // designed, the design size and the focus on the author's button.
    void newForm();

    // The click handler of the koma array.
    void komaClick(int index);
    // The buttons' click handlers: Command1 opens the author's home page,
    // Command2 starts the game over.
    void homePageClick();
    void restartClick();

    CaptionButton& homePageButton() { return *homePageButton_; }  // Command1
    CaptionButton& restartButton() { return *restartButton_; }    // Command2
    QLineEdit& scratchBox() { return *scratchBox_; }              // Tem

    // The window's client area in pixels at its design size.
    static QSize designClientSize();

    // A label's text drawn where the window lays it out, but with nothing
    // cut away: the window itself draws a label only inside its rectangle,
    // and this is how a check sees whether any of a text would fall outside.
    void drawLabelText(QPainter& painter, const Control& label);

signals:
    // For whoever assembles a game: a click has solved the board, the
    // restart button asks for a new game, the player has closed the window.
    // What belongs to one game connects to `solved` with the form as its
    // context, so that a restart takes it away with the form.
    void solved();
    void restartRequested();
    void closed();
    // Once, right after the window's first frame has been painted.
    void firstFrame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void drawImage(QPainter& painter, const Control& image);
    void drawLabel(QPainter& painter, const Control& label);
    const QPixmap& scaled(const QtPicture& picture, QSize device, qreal ratio);
    // Decodes and scales the next picture hidden until the win that is
    // far larger than it is drawn, one per turn of the event loop, so that
    // neither the first frame nor the winning click waits for its decoding.
    // The others are made when the win first shows them.
    void prepareNextHiddenPicture();
    // What waits for the first frame: the full icon set, then whoever
    // listens.
    void firstFrameShown();
    // A form from the design table, repainted through this window.
    void buildForm();
    // The form's scale follows the client area.
    void fitScale();
    // Controls that moved together: what is on screen moves with them.
    void slide(const std::vector<const Control*>& moved, int dx);

    const PictureLibrary& pictures_;
    Services& services_;
    std::unique_ptr<Form> form_;
    CaptionButton* restartButton_ = nullptr;  // owned by this widget, as Qt children
    CaptionButton* homePageButton_ = nullptr;
    QLineEdit* scratchBox_ = nullptr;
    const Control* pressed_ = nullptr;
    bool loaded_ = false;
    bool focusGiven_ = false;
    bool preparing_ = false;
    std::size_t nextToPrepare_ = 0;
    // Pictures scaled to the size they are drawn at, so a paint never scales.
    std::map<std::tuple<qint64, int, int>, QPixmap> scaledCache_;
    std::map<const ControlDesign*, QFont> fonts_;
    // Each label's text broken into lines and shaped once, until its text
    // or width changes: the scrolling message is redrawn on every tick.
    struct LabelLine {
        QStaticText text;
        // Where the line's ink starts and ends below the top it is drawn at.
        qreal inkTop = 0;
        qreal inkBottom = 0;
    };
    struct LabelLines {
        QString text;
        int width = -1;
        std::vector<LabelLine> lines;
    };
    std::map<const ControlDesign*, LabelLines> labelLines_;
    const std::vector<LabelLine>& linesOf(const Control& label, const QFont& font);
    const QFont& fontOf(const Control& label);
};

}  // namespace rupina::window
