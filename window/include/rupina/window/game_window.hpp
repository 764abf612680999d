// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QWidget>

#include "rupina/window/caption_button.hpp"
#include "rupina/window/form.hpp"
#include "rupina/window/label_painter.hpp"
#include "rupina/window/picture_preparation.hpp"
#include "rupina/window/scaled_pictures.hpp"

namespace rupina::window {

// The game's one window, for the life of the program: it draws the form it
// is given and tells of the clicks on it, and does nothing with either. It
// draws the form's images and labels itself, from the bottom of the stack
// to the top, so positions keep their twips; the two buttons and the hidden
// scratch box are real widgets above them. The game's handlers
// (GameHandlers) give it each game's form and take its clicks.
class GameWindow final : public QWidget {
    Q_OBJECT
public:
    GameWindow(Form& form, const PictureLibrary& pictures, QWidget* parent = nullptr);

    // The form on screen.
    Form& form() { return *form_; }
    const Form& form() const { return *form_; }

    // Shows a new game's form with the window as it was built: the widgets
    // as designed, the design size and the focus on the author's button.
    // The last form is no longer reached from here.
    void showForm(Form& form);

    CaptionButton& homePageButton() { return *homePageButton_; }  // Command1
    CaptionButton& restartButton() { return *restartButton_; }    // Command2
    // Made when it is first used (the first click on a tile) unless the
    // design shows it: a hidden box is not part of the first frame.
    QLineEdit& scratchBox();  // Tem

    // The hidden pictures have come after the first frame: each image drawn
    // empty for want of its picture is drawn again with it, and what is
    // made ready ahead is made now.
    void hiddenPicturesArrived();

    // The window's client area in pixels at its design size.
    static QSize designClientSize();

signals:
    // A press and a release of the left button on the same visible image
    // or label: the topmost under the press.
    void clicked(const rupina::window::Control& control);
    // The player has closed the window.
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
    // Repaints through this window what the form asks for.
    void watch(Form& form);
    // The form's scale follows the client area.
    void fitScale();
    // What is on screen moves with a slide where it may; otherwise what the
    // slide touched is painted again.
    void showSlide(const Slide& slide);
    // The scratch box as the form designs it.
    void makeScratchBox();

    Form* form_;
    CaptionButton* restartButton_ = nullptr;  // owned by this widget, as Qt children
    CaptionButton* homePageButton_ = nullptr;
    QLineEdit* scratchBox_ = nullptr;
    const Control* pressed_ = nullptr;
    bool focusGiven_ = false;
    ScaledPictures scaled_;
    LabelPainter labels_;
    PicturePreparation* preparation_;  // owned by this widget, as a Qt child
};

}  // namespace rupina::window
