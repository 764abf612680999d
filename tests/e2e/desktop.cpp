// SPDX-License-Identifier: MIT
#include "desktop.hpp"

#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace rupina::e2e {

// Drives and watches windows on an X display for the tests. The searching, clicking, moving and
// title calls build an argument list and pass it to xdotool(), which runs it in a process of its
// own and gives back its output, or nothing on failure. Pictures come from Qt's screen instead,
// and the close request goes over a short-lived xcb connection. Nothing is kept between calls: the
// window id is what ties them together, usually one that waitForWindow() returned.
std::optional<QString> xdotool(const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // Also false when the program could not be started. The kill and second wait keep a process
    // that is still running from outliving this QProcess.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<WindowId> findWindows(qint64 pid, const QString& name, bool onlyVisible) {
    std::vector<WindowId> found;
    // With --all a window has to match both the pid and the name; xdotool by itself accepts
    // either.
    QStringList arguments = {QStringLiteral("search"), QStringLiteral("--all")};
    if (onlyVisible) arguments << QStringLiteral("--onlyvisible");
    arguments << QStringLiteral("--pid") << QString::number(pid) << QStringLiteral("--name")
              << name;
    // xdotool prints nothing and fails when no window matches.
    const auto out = xdotool(arguments);
    if (!out) return found;
    for (const QString& line : out->split(u'\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const WindowId id = line.trimmed().toULong(&ok);
        if (ok) found.push_back(id);
    }
    return found;
}

std::optional<WindowId> waitForWindow(qint64 pid, const QString& name, int timeoutMs) {
    // The loop looks before it checks the deadline, so even a timeout of 0 gets one look. A slow
    // xdotool run can overrun the deadline, as it has a limit of its own.
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const std::vector<WindowId> found = findWindows(pid, name);
        if (!found.empty()) return found.front();
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

// Chains all clicks into one command line: the point (10, 20) adds "mousemove --window <id> 10 20
// mousedown 1 mouseup 1". The longer limit leaves room for many points.
bool clickAt(WindowId window, const std::vector<QPoint>& points) {
    QStringList arguments;
    for (const QPoint& p : points)
        arguments << QStringLiteral("mousemove") << QStringLiteral("--window")
                  << QString::number(window) << QString::number(p.x())
                  << QString::number(p.y())
                  // xdotool's own "click" waits a tenth of a second after
                  // each; a press and a release are the same click, sooner.
                  << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("mouseup")
                  << QStringLiteral("1");
    return xdotool(arguments, 60'000).has_value();
}

QString windowTitle(WindowId window) {
    return xdotool({QStringLiteral("getwindowname"), QString::number(window)})
        .value_or(QString())
        .trimmed();
}

bool resizeWindow(WindowId window, int width, int height) {
    return xdotool({QStringLiteral("windowsize"), QString::number(window), QString::number(width),
                    QString::number(height)})
        .has_value();
}

bool moveWindow(WindowId window, int x, int y) {
    return xdotool({QStringLiteral("windowmove"), QString::number(window), QString::number(x),
                    QString::number(y)})
        .has_value();
}

std::optional<QSize> windowSize(WindowId window) {
    const auto geometry = windowGeometry(window);
    if (!geometry) return std::nullopt;
    return geometry->size();
}

std::optional<QRect> windowGeometry(WindowId window) {
    const auto out = xdotool({QStringLiteral("getwindowgeometry"), QString::number(window)});
    if (!out) return std::nullopt;
    // Output such as "Position: 100,50 (screen: 0)" followed by "Geometry: 793x541" becomes
    // QRect(100, 50, 793, 541). The minus signs allow for a window partly off the screen's left or
    // top.
    const auto match =
        QRegularExpression(
            QStringLiteral("Position: (-?\\d+),(-?\\d+).*\\n.*Geometry: (\\d+)x(\\d+)"))
            .match(*out);
    if (!match.hasMatch()) return std::nullopt;
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
}

QImage grab(WindowId window, const QRect& area) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    if (area.isNull())
        return screen->grabWindow(static_cast<WId>(window))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    const QImage part =
        screen
            ->grabWindow(static_cast<WId>(window), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    // Reaches from the window's origin to the area's far corner, so pixels keep their window
    // coordinates: a 30x40 area at (10, 20) gives a 40x60 image.
    QImage whole(area.right() + 1, area.bottom() + 1, QImage::Format_RGB32);
    whole.fill(Qt::black);
    // The temporary painter ends with this statement, before the image is returned.
    QPainter(&whole).drawImage(area.topLeft(), part);
    return whole;
}

namespace {

// xcb_connect returns an object even when connecting fails, and that too has to be released with
// xcb_disconnect.
struct XcbDisconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

}  // namespace

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    // The 0 has the server create the atom if it does not exist yet.
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool requestClose(WindowId window) {
    std::unique_ptr<xcb_connection_t, XcbDisconnect> c(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(c.get())) return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = internAtom(c.get(), "WM_PROTOCOLS");
    event.data.data32[0] = internAtom(c.get(), "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    const auto cookie = xcb_send_event_checked(c.get(), 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char*>(&event));
    // Waits for the server's verdict, so the request is handled before the connection closes.
    // Success means the event was accepted, not that the window has closed.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(c.get(), cookie), &std::free);
    return !error;
}

}  // namespace rupina::e2e
