// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <vector>

#include "rupina/platform/failure_line.hpp"

namespace rupina::app {

// Holds Qt's messages back while the application is being built. When Qt
// cannot start at all (no display, a window system it does not know) it
// says so in several lines and aborts with a core dump; the player gets one
// line saying why and a failure code instead. Once Qt has started, whatever
// was held is said as usual.
class StartupMessages {
public:
    StartupMessages() : previous_(qInstallMessageHandler(&StartupMessages::hold)) {
        current() = this;
    }
    ~StartupMessages() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
        for (const Held& message : held_) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
            previous_(message.type, context, message.text);
        }
    }
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

private:
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    // The handler is a plain function, so it finds its holder here.
    static StartupMessages*& current() {
        static StartupMessages* holder = nullptr;
        return holder;
    }

    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        StartupMessages* self = current();
        if (type == QtFatalMsg) {
            // Qt's first complaint names the cause; its last only gives up.
            const QString why = self && !self->held_.empty() ? self->held_.front().text : text;
            platform::writeFailureLine("cannot start: " +
                                       why.section(u'\n', 0, 0).toLocal8Bit().toStdString());
            std::_Exit(EXIT_FAILURE);
        }
        if (self) self->held_.push_back({type, QByteArray(context.category), text});
    }

    QtMessageHandler previous_;
    std::vector<Held> held_;
};

}  // namespace rupina::app
