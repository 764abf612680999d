// SPDX-License-Identifier: MIT
#include "rupina/window/game_window.hpp"

#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <set>
#include <utility>

#include "rupina/platform/desktop_checks.hpp"
#include "rupina/window/fonts.hpp"
#include "rupina/window/slide_scroll.hpp"

namespace rupina::window {

namespace {

QString qstr(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

QSize GameWindow::designClientSize() {
    return {pixelsOf(kFormDesign.clientWidth), pixelsOf(kFormDesign.clientHeight)};
}

GameWindow::GameWindow(Form& form, const PictureLibrary& pictures, QWidget* parent)
    : QWidget(parent),
      form_(&form),
      preparation_(new PicturePreparation(*this, scaled_, pictures)) {
    watch(form);
    connect(preparation_, &PicturePreparation::firstFrame, this, &GameWindow::firstFrame);
    setWindowTitle(qstr(kFormDesign.caption));
#ifndef Q_OS_WASM
    // One small picture serves the first frame; the icon's other sizes are
    // handed to the window system once the window is on screen. A page
    // shows no window icon, and its program carries none.
    setWindowIcon(QIcon(QStringLiteral(":/icons/rupina-32.png")));
#endif
    // Every paint fills the background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
#ifdef Q_OS_WASM
    // On a page the page is the frame: Qt would draw a title bar of its own,
    // with a close button that ends the game and leaves a still picture (and
    // draws it again after a restart unless told the window has no frame at
    // all, nor any of the frame's buttons).
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
#endif
    resize(designClientSize());

    auto makeButton = [this](const ControlDesign& d) {
        auto* button = new CaptionButton(qstr(d.text), this);
        button->setObjectName(qstr(d.name));
        button->setGeometry(drawnRect(d.rect));
        button->setFont(fontFor(d.font));
        if (d.colouredFace) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::Button, toQColor(d.faceColor));
            button->setPalette(palette);
            // Some systems' own button look (Windows' visual styles) draws
            // every face in the system's colour whatever the palette says;
            // Fusion draws the face in the palette's colour everywhere, and
            // is the look a page's game has already.
            if (button->style()->name() != QLatin1String("fusion")) {
                if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
                    fusion->setParent(button);
                    button->setStyle(fusion);
                }
            }
        }
        return button;
    };
    const FormParts& parts = form_->parts();
    restartButton_ = makeButton(parts.restartButton.design());
    if (parts.scratchBox.design().visible) makeScratchBox();
    homePageButton_ = makeButton(parts.homePageButton.design());
    // The tab key moves between the two buttons, the author's page first.
    setTabOrder(homePageButton_, restartButton_);
}

void GameWindow::makeScratchBox() {
    const ControlDesign& design = form_->parts().scratchBox.design();
    scratchBox_ = new QLineEdit(this);
    scratchBox_->setObjectName(qstr(design.name));
    scratchBox_->setGeometry(drawnRect(design.rect));
    scratchBox_->setFont(fontFor(design.font));
    scratchBox_->setText(qstr(design.text));
    scratchBox_->setFocusPolicy(Qt::NoFocus);
    // Between the two buttons, where the design lists it.
    if (homePageButton_) scratchBox_->stackUnder(homePageButton_);
    scratchBox_->setVisible(design.visible);
}

QLineEdit& GameWindow::scratchBox() {
    if (!scratchBox_) makeScratchBox();
    return *scratchBox_;
}

void GameWindow::showForm(Form& form) {
    pressed_ = nullptr;
    form_ = &form;
    watch(form);
    const ControlDesign& scratchDesign = form_->parts().scratchBox.design();
    if (scratchBox_ || scratchDesign.visible) {
        scratchBox().setText(qstr(scratchDesign.text));
        scratchBox_->setVisible(scratchDesign.visible);
    }
    // A new game comes at the window's design size, as the first one did.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    resize(designClientSize());
    fitScale();
    homePageButton_->setFocus(Qt::OtherFocusReason);
    update();
}

void GameWindow::watch(Form& form) {
    connect(&form, &Form::invalidated, this, [this](const TwipRect& r) { update(repaintRect(r)); });
    connect(&form, &Form::slid, this, &GameWindow::showSlide);
}

void GameWindow::showSlide(const Slide& slide) {
    if (const auto step = scrollableStep(slide, *form_, *this)) {
        scroll(step->dx, 0, step->band);
        return;
    }
    for (const TwipRect& r : slide.touched) update(repaintRect(r));
}

void GameWindow::hiddenPicturesArrived() {
    const std::set<qint64> forgotten = scaled_.forgetEmptyCopies();
    for (const Control& c : form_->controls()) {
        if (c.kind() != ControlKind::image || !c.visible()) continue;
        const auto picture = std::static_pointer_cast<const QtPicture>(c.picture());
        if (picture && forgotten.count(picture->pixelsKey())) update(repaintRect(c.rect()));
    }
    preparation_->hiddenPicturesArrived();
}

void GameWindow::fitScale() {
    form_->setScaleWidth(twipsOf(width()));
    form_->setScaleHeight(twipsOf(height()));
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = form_->controlAt(twipsAt(event->position()));
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Control* pressed = std::exchange(pressed_, nullptr);
    // A click is a press and a release on the same control: the one the
    // press found, still shown, with the release inside it.
    if (pressed && pressed->visible() && pressed->rect().contains(twipsAt(event->position())))
        emit clicked(*pressed);
}

void GameWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitScale();
}

void GameWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!focusGiven_) {
        focusGiven_ = true;
        homePageButton_->setFocus(Qt::OtherFocusReason);
        // A window another program destroys ends the game as a close does.
        if (QWindow* native = windowHandle())
            new platform::WindowLossWatch(*native, [this] { emit closed(); });
    }
}

void GameWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

void GameWindow::paintEvent(QPaintEvent* event) {
    preparation_->firstPaint();
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, toQColor(form_->backColor()));
    const auto controls = form_->controls();
    // Bottom of the stack first: the design table lists the topmost first.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        const Control& c = *it;
        if (!c.visible() || !repaintRect(c.rect()).intersects(exposed)) continue;
        if (c.kind() == ControlKind::image) drawImage(painter, c);
        if (c.kind() == ControlKind::label) drawLabel(painter, c);
    }
}

void GameWindow::drawImage(QPainter& painter, const Control& image) {
    const QRect target = drawnRect(image.rect());
    if (target.isEmpty()) return;
    // Where a pixel of the form is not a whole number of device pixels (120
    // and 144 dpi), the picture fills exactly the device pixels of its cell
    // and its frame is one device pixel on each of its outermost rows and
    // columns: drawn where the pixel's edges fell, a frame came out one or
    // two device pixels wide, and two neighbours' frames ran into each other.
    const qreal ratio = devicePixelRatioF();
    const QRect device = deviceRect(target, ratio);
    const auto logical = [ratio](const QRect& r) {
        return QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio);
    };
    if (const auto picture = std::static_pointer_cast<const QtPicture>(image.picture())) {
        const QPixmap& pixmap = scaled_.at(*picture, device.size(), ratio);
        painter.drawPixmap(logical(device), pixmap, QRectF(pixmap.rect()));
    }
    if (image.border()) {
        const QColor black(Qt::black);
        painter.fillRect(logical(QRect(device.left(), device.top(), device.width(), 1)), black);
        painter.fillRect(logical(QRect(device.left(), device.bottom(), device.width(), 1)), black);
        painter.fillRect(logical(QRect(device.left(), device.top(), 1, device.height())), black);
        painter.fillRect(logical(QRect(device.right(), device.top(), 1, device.height())), black);
    }
}

void GameWindow::drawLabel(QPainter& painter, const Control& label) {
    // A label draws only inside its own rectangle, which is what gets
    // repainted when it changes.
    painter.save();
    painter.setClipRect(drawnRect(label.rect()));
    labels_.draw(painter, label);
    painter.restore();
}

}  // namespace rupina::window
