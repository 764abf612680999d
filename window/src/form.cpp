// SPDX-License-Identifier: MIT
#include "rupina/window/form.hpp"

#include <QFontMetricsF>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <string>

#include "rupina/platform/failure_line.hpp"
#include "rupina/window/fonts.hpp"

namespace rupina::window {

// Holds the live state of the game's form, built from the design table, and announces which parts
// of it need painting again. Each control starts as a copy of its design entry, and its setters
// pass the old and new rectangles through the form's invalidate, which either emits them at once
// or collects them while a slide is under way. Pictures that belong to the puzzle live in the
// board, so a control with a slot reads its picture from there. The constructor fills the controls
// and timers first, then the pointers and named parts that refer to them.
int lineHeightTwips(const FontDesign& font) {
    return twipsOf(fontFor(font).pixelSize());
}

int textWidthTwips(const FontDesign& font, const QString& text) {
    const QFontMetricsF metrics(fontFor(font));
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text) * kTwipsPerPixel));
}

Control::Control(Form& form, const ControlDesign& design)
    : form_(&form),
      design_(&design),
      rect_(design.rect),
      visible_(design.visible),
      text_(QString::fromUtf8(design.text.data(), static_cast<qsizetype>(design.text.size()))),
      foreColor_(design.foreColor),
      border_(design.border) {
    // Only images with these two names get a slot; any other control keeps slot_ empty and shows
    // its own picture.
    if (design.kind == ControlKind::image && design.name == "koma")
        slot_ = core::koma(design.index);
    if (design.kind == ControlKind::image && design.name == "seikai")
        slot_ = core::seikai(design.index);
}

core::PictureRef Control::picture() const {
    return slot_ ? form_->board().picture(*slot_) : ownPicture_;
}

// Called once the new state is in place, with the rectangle from before it. Both places are
// repainted after a move or resize, but a change that leaves the rectangle alone asks for one
// repaint only.
void Control::changed(const TwipRect& before) {
    form_->invalidate(before);
    if (!(before == rect_)) form_->invalidate(rect_);
}

void Control::setLeft(int left) {
    if (left == rect_.left) return;
    const TwipRect before = rect_;
    rect_.left = left;
    if (visible_) changed(before);
}

// Unlike the other setters this reports the change even when the control ends up hidden, because
// the area it leaves must be painted without it.
void Control::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    changed(rect_);
}

// An auto-sized label is measured again from the new text while its left and top stay. The old
// rectangle is saved first, so that a shorter text also clears the end of the longer one.
void Control::setText(const QString& text) {
    if (text == text_) return;
    const TwipRect before = rect_;
    text_ = text;
    if (design_->autoSize) {
        rect_.width = textWidthTwips(design_->font, text_);
        rect_.height = lineHeightTwips(design_->font);
    }
    if (visible_) changed(before);
}

void Control::setForeColor(BgrColor colour) {
    if (colour == foreColor_) return;
    foreColor_ = colour;
    if (visible_) changed(rect_);
}

void Control::setBorder(bool border) {
    if (border == border_) return;
    border_ = border;
    if (visible_) changed(rect_);
}

Form::Form(const PictureLibrary& pictures, platform::Clock& clock)
    : backColor_(kFormDesign.backColor),
      scaleWidth_(kFormDesign.clientWidth),
      scaleHeight_(kFormDesign.clientHeight) {
    const auto designs = controlDesigns();
    controls_.reserve(designs.size());
    for (const ControlDesign& design : designs) {
        // A timer entry gets a running part here and still becomes a control below, which
        // controlAt passes over by its kind.
        if (design.kind == ControlKind::timer) {
            timers_.emplace_back(design.name, std::make_unique<platform::Timer>(
                                                  clock, design.interval, design.enabled));
        }
        Control control(*this, design);
        if (design.kind == ControlKind::image) {
            // The answers, the final piece and the finished picture are the
            // shared pictures themselves; the cells start with look-alike
            // copies, which the starting layout replaces.
            const bool cell = control.slot_ && control.slot_->array == core::Slot::Array::koma &&
                              design.index < core::kCells;
            core::PictureRef picture =
                cell ? pictures.separateCopy(design.picture) : pictures.get(design.picture);
            if (control.slot_)
                board_.setPicture(*control.slot_, std::move(picture));
            else
                control.ownPicture_ = std::move(picture);
        }
        controls_.push_back(std::move(control));
    }
    // Pointers into controls_ are taken only now that every control is in it: adding another could
    // move them all and leave these pointers dangling.
    for (Control& c : controls_) {
        if (!c.slot_) continue;
        const auto i = static_cast<std::size_t>(c.slot_->index);
        (c.slot_->array == core::Slot::Array::koma ? komaImages_[i] : seikaiImages_[i]) = &c;
    }
    // Comes last, since it looks names up in the finished lists of controls and timers.
    parts_.emplace(resolveParts());
}

// Name and index must both match, and the first match in design order is returned, or null.
Control* Form::find(std::string_view name, int index) {
    for (Control& c : controls_)
        if (c.name() == name && c.index() == index) return &c;
    return nullptr;
}

const Control* Form::find(std::string_view name, int index) const {
    return const_cast<Form*>(this)->find(name, index);
}

platform::Timer* Form::findTimer(std::string_view name) {
    for (auto& [timerName, timer] : timers_)
        if (timerName == name) return timer.get();
    return nullptr;
}

// The one place where the form's names meet the code's: every part the game
// works with is looked up here, once, as the form is built.
FormParts Form::resolveParts() {
    // A missing part ends the program with a line naming it, such as koma(3), so the references
    // handed out are always bound. The index -1 stands for a control without one and is left out
    // of that line.
    const auto control = [this](std::string_view name, int index = -1) -> Control& {
        if (Control* c = find(name, index)) return *c;
        std::string what = "the form's design has no control " + std::string(name);
        if (index >= 0) what += "(" + std::to_string(index) + ")";
        platform::writeFailureLine(what);
        std::abort();
    };
    const auto timer = [this](std::string_view name) -> platform::Timer& {
        if (platform::Timer* t = findTimer(name)) return *t;
        platform::writeFailureLine("the form's design has no timer " + std::string(name));
        std::abort();
    };
    std::array<Control*, core::kCells> cells{};
    for (int cell = 0; cell < core::kCells; ++cell) cells[cell] = &control("koma", cell);
    return FormParts{
        .title = control("Tai", 0),
        .previewCaption = control("Tai", 1),
        .minutes = control("Time", 0),
        .minuteMark = control("Time", 1),
        .seconds = control("Time", 2),
        .secondMark = control("Time", 3),
        .cells = cells,
        .emptyMarker = control("koma", core::kEmptyMarker),
        .finalPiece = control("koma", core::kFinalPiece),
        .finishedPicture = control("seikai", core::kFinishedPicture),
        .message = control("Mes"),
        .trailingDrop = control("kao"),
        .leadingDrop = control("Kao2"),
        .homePageButton = control("Command1"),
        .restartButton = control("Command2"),
        .scratchBox = control("Tem"),
        .fireworks = {{{control("hanabi", 0), timer("HnaT1")},
                       {control("hanabi", 1), timer("Hnat2")},
                       {control("hanabi", 2), timer("Hnat3")}}},
        .clockTimer = timer("T"),
        .musicTimers = {&timer("M1"), &timer("M2"), &timer("M3")},
        .marqueeTimer = timer("MesT"),
    };
}

// The validity check comes first because the index is then used on the arrays unchecked.
Control* Form::imageForSlot(core::Slot slot) {
    if (!slot.valid()) return nullptr;
    const auto i = static_cast<std::size_t>(slot.index);
    return slot.array == core::Slot::Array::koma ? komaImages_[i] : seikaiImages_[i];
}

// Only the target is repainted, and only when the board reports a copy and the target's image is
// visible.
void Form::copyPicture(core::Slot from, core::Slot to) {
    if (!board_.copyPicture(from, to)) return;
    if (Control* image = imageForSlot(to); image && image->visible()) invalidate(image->rect());
}

void Form::cellsChanged(std::span<const int> cells) {
    for (const int cell : cells)
        if (Control* image = imageForSlot(core::koma(cell))) invalidate(image->rect());
}

void Form::setBackColor(BgrColor colour) {
    if (colour == backColor_) return;
    backColor_ = colour;
    // The whole client area, however far the window has been stretched.
    invalidate({0, 0, scaleWidth_, scaleHeight_});
}

// Where two controls overlap, the one earlier in the design wins.
Control* Form::controlAt(TwipPoint point) {
    for (Control& c : controls_) {
        const bool windowless = c.kind() == ControlKind::image || c.kind() == ControlKind::label;
        if (windowless && c.visible() && c.rect().contains(point)) return &c;
    }
    return nullptr;
}

void Form::disableTimers() {
    for (auto& entry : timers_) entry.second->setEnabled(false);
}

// Gathers everything the move invalidates into one slide, beside the rectangles the controls had
// before it, so that a receiver can compare old and new places in one go. heldBack_ points at a
// local list, so it is cleared before the signal goes out; a repaint asked for by a receiver is
// then emitted as usual.
void Form::slideTogether(std::span<Control* const> controls, const std::function<void()>& move) {
    Slide slide;
    for (const Control* c : controls) slide.moved.push_back({c, c->rect()});
    heldBack_ = &slide.touched;
    move();
    heldBack_ = nullptr;
    emit slid(slide);
}

void Form::invalidate(const TwipRect& rect) {
    if (heldBack_)
        heldBack_->push_back(rect);
    else
        emit invalidated(rect);
}

}  // namespace rupina::window
