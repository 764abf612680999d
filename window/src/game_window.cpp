// SPDX-License-Identifier: MIT
#include "rupina/window/game_window.hpp"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QIcon>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

#include "rupina/core/layouts.hpp"
#include "rupina/core/slide.hpp"
#include "rupina/platform/system.hpp"
#include "rupina/window/fonts.hpp"
#include "rupina/window/window_icon.hpp"

namespace rupina::window {

namespace {

QColor toQColor(BgrColor c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// How many times more pixels than it is drawn with a hidden picture must have
// to be made ready before the win.
constexpr qreal kPreparedAheadFrom = 8;

QString qstr(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

QSize GameWindow::designClientSize() {
    return {pixelsOf(kFormDesign.clientWidth), pixelsOf(kFormDesign.clientHeight)};
}

GameWindow::GameWindow(const PictureLibrary& pictures, Services& services, QWidget* parent)
    : QWidget(parent), pictures_(pictures), services_(services) {
    buildForm();
    setWindowTitle(qstr(kFormDesign.caption));
    // One small picture serves the first frame; the icon's other sizes are
    // handed to the window system once the window is on screen.
    setWindowIcon(QIcon(QStringLiteral(":/icons/rupina-32.png")));
    // Every paint fills the background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
            // Fusion draws the face in the palette's colour everywhere.
            if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
                fusion->setParent(button);
                button->setStyle(fusion);
            }
        }
        return button;
    };
    const FormParts& parts = form_->parts();
    restartButton_ = makeButton(parts.restartButton.design());
    const ControlDesign& scratchDesign = parts.scratchBox.design();
    scratchBox_ = new QLineEdit(this);
    scratchBox_->setObjectName(qstr(scratchDesign.name));
    scratchBox_->setGeometry(drawnRect(scratchDesign.rect));
    scratchBox_->setFont(fontFor(scratchDesign.font));
    scratchBox_->setVisible(scratchDesign.visible);
    scratchBox_->setFocusPolicy(Qt::NoFocus);
    homePageButton_ = makeButton(parts.homePageButton.design());
    // The tab key moves between the two buttons, the author's page first.
    setTabOrder(homePageButton_, restartButton_);
    connect(homePageButton_, &QPushButton::clicked, this, &GameWindow::homePageClick);
    connect(restartButton_, &QPushButton::clicked, this, &GameWindow::restartClick);
}

GameWindow::~GameWindow() {
    unload();
}

void GameWindow::load() {
    loaded_ = true;
    services_.mci.sendMci(R"(play "game.mp3")");
    form_->parts().musicTimers[0]->setEnabled(true);
    core::applyStartLayout(form_->board(), core::RandomIndex(core::kLayoutCount, services_.random));
    static constexpr int kAllCells[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    form_->cellsChanged(kAllCells);
}

void GameWindow::unload() {
    if (!std::exchange(loaded_, false)) return;
    services_.mci.sendMci(R"(close "game.mp3")");
    services_.mci.sendMci(R"(close "seikou.mp3")");
    form_->disableTimers();
}

void GameWindow::newForm() {
    pressed_ = nullptr;
    buildForm();
    const ControlDesign& scratchDesign = form_->parts().scratchBox.design();
    scratchBox_->setText(qstr(scratchDesign.text));
    scratchBox_->setVisible(scratchDesign.visible);
    // A new game comes at the window's design size, as the first one did.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    resize(designClientSize());
    fitScale();
    homePageButton_->setFocus(Qt::OtherFocusReason);
    update();
}

void GameWindow::buildForm() {
    // Replacing a form deletes the old one, its timers and whatever hung on them.
    form_ = std::make_unique<Form>(pictures_, services_.clock);
    connect(form_.get(), &Form::invalidated, this,
            [this](const TwipRect& r) { update(repaintRect(r)); });
    connect(form_.get(), &Form::slid, this, &GameWindow::slide);
}

void GameWindow::slide(const std::vector<const Control*>& moved, int dx) {
    const auto repaintBoth = [&] {
        for (const Control* c : moved) {
            TwipRect before = c->rect();
            before.left -= dx;
            update(repaintRect(before));
            update(repaintRect(c->rect()));
        }
    };
    // Moving what is on screen gives the very pixels a repaint would only
    // when every control moves by the same whole number of device pixels,
    // and when the band of rows they run along holds nothing else but the
    // background. Otherwise they are painted again where they were and are.
    const qreal ratio = devicePixelRatioF();
    if (!isVisible() || ratio != std::floor(ratio)) return repaintBoth();
    std::optional<int> step;
    QRect rows;
    for (const Control* c : moved) {
        TwipRect before = c->rect();
        before.left -= dx;
        const QRect was = drawnRect(before);
        const QRect is = drawnRect(c->rect());
        if (was.size() != is.size() || (step && *step != is.left() - was.left()))
            return repaintBoth();
        step = is.left() - was.left();
        rows |= repaintRect(before);
    }
    const QRect band(0, rows.top(), width(), rows.height());
    for (const Control& c : form_->controls()) {
        const bool windowless = c.kind() == ControlKind::image || c.kind() == ControlKind::label;
        if (!windowless || !c.visible() || !repaintRect(c.rect()).intersects(band)) continue;
        if (std::find(moved.begin(), moved.end(), &c) == moved.end()) return repaintBoth();
    }
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->geometry().intersects(band)) return repaintBoth();
    // Only the column that comes into view at the window's edge is painted.
    scroll(*step, 0, band);
}

void GameWindow::fitScale() {
    form_->setScaleWidth(twipsOf(width()));
    form_->setScaleHeight(twipsOf(height()));
}

void GameWindow::komaClick(int index) {
    // The cell number goes through the scratch box on its way in, as the
    // form has always done it.
    scratchBox_->setText(QString::number(index));
    const int cell = static_cast<int>(std::lround(scratchBox_->text().toDouble()));
    const std::vector<int> changed = core::onCellClicked(form_->board(), cell);
    form_->cellsChanged(changed);
    if (core::CompletionCheck(form_->board())) emit solved();
}

void GameWindow::homePageClick() {
    services_.browser.open(platform::homePageUrl());
}

void GameWindow::restartClick() {
    emit restartRequested();
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = form_->controlAt(twipsAt(event->position()));
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Control* target = form_->controlAt(twipsAt(event->position()));
    const Control* pressed = std::exchange(pressed_, nullptr);
    // A click is a press and a release on the same control.
    const bool koma = target && target->slot() && target->slot()->array == core::Slot::Array::koma;
    if (koma && target == pressed) komaClick(target->index());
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
    }
}

void GameWindow::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
    emit closed();
}

void GameWindow::prepareNextHiddenPicture() {
    const auto controls = form_->controls();
    while (nextToPrepare_ < controls.size()) {
        const Control& c = controls[nextToPrepare_++];
        if (c.kind() != ControlKind::image || c.visible()) continue;
        const auto picture = std::static_pointer_cast<const QtPicture>(c.picture());
        const QRect target = drawnRect(c.rect());
        if (!picture || target.isEmpty()) continue;
        // Decoding takes time by the picture's own size, and its copy weighs
        // what it is drawn at. Only a picture far larger than it is drawn is
        // made ready ahead: the large water drop (830 x 913, drawn at 65 x 79)
        // takes 8 ms to decode and keeps 20 KB. The finished picture and the
        // fireworks take 0.5-2.5 ms each but weigh 0.7 MB together, which
        // the game does not hold while it is played: they are made when the
        // win first shows them.
        const QSize source = QImageReader(QString::fromLatin1(picture->resource())).size();
        const qreal ratio = devicePixelRatioF();
        if (qreal(source.width()) * source.height() <
            kPreparedAheadFrom * target.width() * target.height() * ratio * ratio)
            continue;
        scaled(*picture, deviceRect(target, ratio).size(), ratio);
        QTimer::singleShot(0, this, &GameWindow::prepareNextHiddenPicture);
        return;
    }
    // Start-up is over: the window is on screen with its icon, and what is
    // shown ahead is ready.
    platform::giveBackFreedMemory();
}

void GameWindow::firstFrameShown() {
    // The first frame drew every tile at both of its sizes; their scaled
    // copies are what is drawn from now on.
    pictures_.dropDecodedPixels();
    setWindowIcon(iconFromIcoFile(QStringLiteral(":/pictures/rupina.ico")));
    emit firstFrame();
}

void GameWindow::paintEvent(QPaintEvent* event) {
    if (!preparing_) {
        // The first frame is on its way, and goes out to the screen before
        // the event loop turns again: the rest can be got ready after it.
        preparing_ = true;
        QTimer::singleShot(0, this, &GameWindow::firstFrameShown);
        QTimer::singleShot(0, this, &GameWindow::prepareNextHiddenPicture);
    }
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

const QPixmap& GameWindow::scaled(const QtPicture& picture, QSize device, qreal ratio) {
    const auto key = std::make_tuple(picture.pixelsKey(), device.width(), device.height());
    auto found = scaledCache_.find(key);
    if (found == scaledCache_.end()) {
        // A picture that cannot be decoded is filed as an empty copy, which
        // draws nothing, so that it is not tried again on every paint.
        const QImage image = picture.image();
        QPixmap pixmap;
        if (!image.isNull()) {
            pixmap = QPixmap::fromImage(
                image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            pixmap.setDevicePixelRatio(ratio);
        }
        found = scaledCache_.emplace(key, std::move(pixmap)).first;
    }
    return found->second;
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
        const QPixmap& pixmap = scaled(*picture, device.size(), ratio);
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

const QFont& GameWindow::fontOf(const Control& label) {
    auto found = fonts_.find(&label.design());
    if (found == fonts_.end())
        found = fonts_.emplace(&label.design(), labelFont(label.design())).first;
    return found->second;
}

const std::vector<GameWindow::LabelLine>& GameWindow::linesOf(const Control& label,
                                                              const QFont& font) {
    LabelLines& cached = labelLines_[&label.design()];
    if (cached.text == label.text() && cached.width == label.width()) return cached.lines;
    cached.text = label.text();
    cached.width = label.width();
    cached.lines.clear();
    // Auto-size labels are one line by design; the others wrap inside their width.
    const QStringList lines = label.design().autoSize
                                  ? QStringList{label.text()}
                                  : wrapLines(label.text(), font, exactRect(label.rect()).width());
    const QFontMetricsF metrics(font);
    for (const QString& line : lines) {
        QStaticText text(line);
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), font);
        // A static text is drawn from its top, its baseline one ascent below.
        const QRectF ink = metrics.tightBoundingRect(line).translated(0, metrics.ascent());
        cached.lines.push_back({std::move(text), ink.top(), ink.bottom()});
    }
    return cached.lines;
}

void GameWindow::drawLabel(QPainter& painter, const Control& label) {
    // A label draws only inside its own rectangle, which is what gets
    // repainted when it changes.
    painter.save();
    painter.setClipRect(drawnRect(label.rect()));
    drawLabelText(painter, label);
    painter.restore();
}

void GameWindow::drawLabelText(QPainter& painter, const Control& label) {
    const QFont& font = fontOf(label);
    const QRectF area = exactRect(label.rect());
    const qreal lineHeight = font.pixelSize();
    painter.save();
    painter.setFont(font);
    painter.setPen(toQColor(label.foreColor()));
    const bool centre = label.design().alignment == Alignment::centre;
    // The rows of pixels the label may draw on, as the window clips it.
    const QRect rows = drawnRect(label.rect());
    // From the label's drawn edge rather than its exact one, so that a label
    // moved by whole pixels draws the very same pixels there: the scrolling
    // message moves what is on screen and paints only what comes into view.
    // The design puts every label on a whole pixel, where the two agree.
    const qreal left = rows.left();
    const qreal ascent = QFontMetricsF(font).ascent();
    qreal y = area.top();
    for (const LabelLine& line : linesOf(label, font)) {
        const qreal width = line.text.size().width();
        const qreal x = centre ? left + (area.width() - width) / 2 : left;
        // Centred in its line like the text drawn into a rectangle. A face
        // whose glyphs sit low in their box (the gothic standing in for the
        // title's) would then run past the label's foot and lose the bottom
        // of its strokes to the label's edge: such a line is lifted onto the
        // whole pixel row where all of it shows, a row spare for smoothing.
        qreal top = y + (lineHeight - line.text.size().height()) / 2;
        const qreal baseline = std::round(top + ascent);
        const qreal lowest = std::floor(rows.bottom() + 1 - (line.inkBottom - ascent)) - 1;
        const qreal highest = std::ceil(rows.top() - (line.inkTop - ascent));
        if (baseline > lowest) top = std::max(lowest, highest) - ascent;
        painter.drawStaticText(QPointF(x, top), line.text);
        y += lineHeight;
    }
    painter.restore();
}

}  // namespace rupina::window
