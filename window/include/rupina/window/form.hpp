// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rupina/core/board.hpp"
#include "rupina/platform/timer.hpp"
#include "rupina/window/design.hpp"
#include "rupina/window/pictures.hpp"

namespace rupina::window {

class Form;
class Control;

// What one slideTogether() did: each control with where it was, and every
// rectangle the move touched, in the order it touched them.
struct Slide {
    struct Moved {
        const Control* control;
        TwipRect before;
    };
    std::vector<Moved> moved;
    std::vector<TwipRect> touched;
};

// One windowless control (image or label) or a placeholder row for the
// others, as it stands now. Every change goes through here so that the form
// can repaint exactly the rectangles it touched.
class Control {
public:
    const ControlDesign& design() const { return *design_; }
    std::string_view name() const { return design_->name; }
    int index() const { return design_->index; }
    ControlKind kind() const { return design_->kind; }

    const TwipRect& rect() const { return rect_; }
    int left() const { return rect_.left; }
    int width() const { return rect_.width; }
    void setLeft(int left);

    bool visible() const { return visible_; }
    void setVisible(bool visible);

    const QString& text() const { return text_; }
    void setText(const QString& text);  // auto-size labels follow their text
    BgrColor foreColor() const { return foreColor_; }
    void setForeColor(BgrColor colour);

    // Board slots draw from the board, the one place that knows which picture
    // a cell shows; other images hold their own.
    std::optional<core::Slot> slot() const { return slot_; }
    core::PictureRef picture() const;
    bool border() const { return border_; }
    void setBorder(bool border);

private:
    friend class Form;
    Control(Form& form, const ControlDesign& design);
    void changed(const TwipRect& before);

    Form* form_;
    const ControlDesign* design_;
    TwipRect rect_;
    bool visible_;
    QString text_;
    BgrColor foreColor_;
    bool border_;
    std::optional<core::Slot> slot_;
    core::PictureRef ownPicture_;
};

// The controls and timers the game's code works with, by what each one is.
// The form's own names stay in the design table (given here in the
// comments); they are looked up once, when the form is built, and a design
// table that lacks one stops the build of the form with a line naming it.
struct FormParts {
    // A firework image and the timer that blinks it.
    struct Firework {
        Control& image;          // hanabi(i)
        platform::Timer& timer;  // HnaT1, Hnat2, Hnat3 for hanabi(0), (1), (2)
    };

    Control& title;           // Tai(0): the task, and the congratulation after a win
    Control& previewCaption;  // Tai(1): "こんなふうに" over the answer
    Control& minutes;         // Time(0)
    Control& minuteMark;      // Time(1): "分"
    Control& seconds;         // Time(2)
    Control& secondMark;      // Time(3): "秒"
    std::array<Control*, core::kCells> cells;  // koma(0) … koma(15), never null
    Control& emptyMarker;                      // koma(16)
    Control& finalPiece;                       // koma(17)
    Control& finishedPicture;                  // seikai(16)
    Control& message;                          // Mes: the scrolling message
    Control& trailingDrop;                     // kao: the drop behind the message
    Control& leadingDrop;                      // Kao2: the drop in front of it
    // The rows of the window's widgets: their design, not the widgets.
    const Control& homePageButton;  // Command1
    const Control& restartButton;   // Command2
    const Control& scratchBox;      // Tem
    std::array<Firework, 3> fireworks;
    platform::Timer& clockTimer;                  // T: a second on the clock
    std::array<platform::Timer*, 3> musicTimers;  // M1, M2, M3: the music chain, never null
    platform::Timer& marqueeTimer;                // MesT: a step of the message
};

// The game's one form: every control in design order, the board behind the
// koma and seikai images, the timers, and the form's own colour and size.
// Built from the design table; building a new one is how a game starts over.
class Form final : public QObject {
    Q_OBJECT
public:
    Form(const PictureLibrary& pictures, platform::Clock& clock);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    FormParts& parts() { return *parts_; }
    const FormParts& parts() const { return *parts_; }

    // By the form's own names; nullptr when the form has none such. For tests
    // that read the form as its design table names it; the game's code goes
    // through parts().
    Control* find(std::string_view name, int index = -1);
    const Control* find(std::string_view name, int index = -1) const;
    platform::Timer* findTimer(std::string_view name);
    std::span<Control> controls() { return controls_; }
    std::span<const Control> controls() const { return controls_; }

    core::Board& board() { return board_; }
    const core::Board& board() const { return board_; }
    // Copies a picture between board slots and repaints the image that shows it.
    void copyPicture(core::Slot from, core::Slot to);
    // Repaints the cells a slide reports.
    void cellsChanged(std::span<const int> cells);

    BgrColor backColor() const { return backColor_; }
    void setBackColor(BgrColor colour);

    // The scale runs in twips from 0 at the client area's top left corner; its
    // width and height are the client area's, following the window when it is
    // resized.
    int scaleWidth() const { return scaleWidth_; }
    void setScaleWidth(int twips) { scaleWidth_ = twips; }
    int scaleHeight() const { return scaleHeight_; }
    void setScaleHeight(int twips) { scaleHeight_ = twips; }

    // The topmost visible image or label under a point, or nullptr.
    Control* controlAt(TwipPoint point);

    // Stops every timer: a form being torn down must not tick again.
    void disableTimers();

    // Runs `move`, which only sets the left of `controls`, and tells what it
    // did once, as `slid`, instead of each rectangle it touched: whoever
    // draws the form may then move what it already shows rather than paint
    // the controls again (scrollableStep says when it may).
    void slideTogether(std::span<Control* const> controls, const std::function<void()>& move);

signals:
    // Each rectangle that needs repainting; the whole client area is asked
    // for when the background changes.
    void invalidated(const TwipRect& rect);
    // A slide is over: what moved, and every rectangle it touched, which
    // the form has not asked to repaint.
    void slid(const rupina::window::Slide& slide);

private:
    friend class Control;
    void invalidate(const TwipRect& rect);
    Control* imageForSlot(core::Slot slot);
    FormParts resolveParts();

    core::Board board_;
    // While a slide is under way, the rectangles it touches, held back.
    std::vector<TwipRect>* heldBack_ = nullptr;
    std::vector<Control> controls_;
    std::vector<std::pair<std::string_view, std::unique_ptr<platform::Timer>>> timers_;
    // The images that show each board slot, by slot.
    std::array<Control*, core::kKomaSlots> komaImages_{};
    std::array<Control*, core::kSeikaiSlots> seikaiImages_{};
    std::optional<FormParts> parts_;
    BgrColor backColor_;
    int scaleWidth_;
    int scaleHeight_;
};

// Height of one line of a label's text, in twips: the font's em.
int lineHeightTwips(const FontDesign& font);
// Width of a single line of text in a label's font, in twips.
int textWidthTwips(const FontDesign& font, const QString& text);

}  // namespace rupina::window
