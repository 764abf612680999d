// SPDX-License-Identifier: MIT
#include "rupina/platform/qt_url_launcher.hpp"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>
#include <string>

#include "rupina/platform/failure_line.hpp"
#include "rupina/platform/web_address.hpp"

namespace rupina::platform {

void QtUrlLauncher::open(std::string_view url) {
    // A web page and nothing else: the desktop would happily run a handler
    // for file: or any other scheme it knows. What the game's rule takes,
    // Qt has to be able to read as well, to hand it on.
    const QUrl address(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())),
                       QUrl::StrictMode);
    if (!isWebAddress(url) || !address.isValid()) {
        writeFailureLine("not a web address: " + std::string(url));
        return;
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        writeFailureLine("cannot open a browser without a desktop session");
        return;
    }
    // The result is deliberately ignored: no browser means no page, and the
    // game goes on either way.
    static_cast<void>(QDesktopServices::openUrl(address));
}

}  // namespace rupina::platform
