#pragma once

#include <QString>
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

// The game's one form: every control in design order, the board behind the
// koma and seikai images, the timers, and the form's own colour and size.
// Built from the design table; building a new one is how a game starts over.
class Form {
public:
    Form(const PictureLibrary& pictures, platform::Clock& clock);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // nullptr when the form has no such control.
    Control* find(std::string_view name, int index = -1);
    const Control* find(std::string_view name, int index = -1) const;
    // The named control, which the caller knows exists (the design table has it).
    Control& control(std::string_view name, int index = -1);
    platform::Timer& timer(std::string_view name);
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
    int scaleLeft() const { return 0; }
    int scaleWidth() const { return scaleWidth_; }
    void setScaleWidth(int twips) { scaleWidth_ = twips; }
    int scaleHeight() const { return scaleHeight_; }
    void setScaleHeight(int twips) { scaleHeight_ = twips; }

    // The topmost visible image or label under a point, or nullptr.
    Control* controlAt(TwipPoint point);

    // Stops every timer: a form being torn down must not tick again.
    void disableTimers();

    // Called with each rectangle that needs repainting; the whole client area
    // is asked for when the background changes.
    std::function<void(const TwipRect&)> onInvalidate;

private:
    friend class Control;
    void invalidate(const TwipRect& rect) const;
    Control* imageForSlot(core::Slot slot);

    core::Board board_;
    std::vector<Control> controls_;
    std::vector<std::pair<std::string_view, std::unique_ptr<platform::Timer>>> timers_;
    BgrColor backColor_;
    int scaleWidth_;
    int scaleHeight_;
};

// Height of one line of a label's text, in twips: the font's em.
int lineHeightTwips(const FontDesign& font);
// Width of a single line of text in a label's font, in twips.
int textWidthTwips(const FontDesign& font, const QString& text);

}  // namespace rupina::window
