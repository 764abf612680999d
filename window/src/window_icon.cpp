// SPDX-License-Identifier: MIT
#include "rupina/window/window_icon.hpp"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace rupina::window {
namespace {

struct IcoEntry {
    int index = 0;  // in the file's directory, as QImageReader counts
    int size = 0;   // pixels, square
    int bits = 0;
};

// The directory of an .ico file: six bytes of header, then sixteen for each
// picture. Only square pictures are kept; a window icon is square.
std::optional<std::vector<IcoEntry>> readIcoDirectory(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray head = file.read(6);
    if (head.size() != 6) return std::nullopt;
    const auto byte = [](const QByteArray& b, int i) { return static_cast<std::uint8_t>(b[i]); };
    const auto word = [&byte](const QByteArray& b, int i) {
        return byte(b, i) | byte(b, i + 1) << 8;
    };
    if (word(head, 0) != 0 || word(head, 2) != 1) return std::nullopt;
    const int count = word(head, 4);
    const QByteArray directory = file.read(qint64{16} * count);
    if (count == 0 || directory.size() != 16 * count) return std::nullopt;
    std::vector<IcoEntry> entries;
    for (int i = 0; i < count; ++i) {
        const int at = 16 * i;
        // A width or height of 0 stands for 256.
        const int width = byte(directory, at) == 0 ? 256 : byte(directory, at);
        const int height = byte(directory, at + 1) == 0 ? 256 : byte(directory, at + 1);
        if (width == height) entries.push_back({i, width, word(directory, at + 6)});
    }
    if (entries.empty()) return std::nullopt;
    return entries;
}

class IcoIconEngine final : public QIconEngine {
public:
    IcoIconEngine(QString path, std::vector<IcoEntry> entries)
        : path_(std::move(path)), entries_(std::move(entries)) {}

    QIconEngine* clone() const override { return new IcoIconEngine(path_, entries_); }
    QString key() const override { return QStringLiteral("rupina-ico"); }

    QList<QSize> availableSizes(QIcon::Mode = QIcon::Normal, QIcon::State = QIcon::Off) override {
        QList<QSize> sizes;
        for (const IcoEntry& e : entries_)
            if (!sizes.contains(QSize(e.size, e.size))) sizes << QSize(e.size, e.size);
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(bestFor(size).size, std::min(size.width(), size.height()));
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        if (size.isEmpty()) return {};
        const IcoEntry& e = bestFor(size);
        QImageReader reader(path_, "ico");
        if (!reader.jumpToImage(e.index)) return {};
        QImage image = reader.read();
        if (image.isNull()) return {};
        // Never larger than asked; a smaller picture stays as it is drawn.
        if (image.width() > size.width() || image.height() > size.height())
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmap pixmap = QPixmap::fromImage(std::move(image));
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        if (drawn.isNull()) return;
        drawn.setDevicePixelRatio(ratio);
        const QSize shown = drawn.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            drawn);
    }

private:
    // The picture of the asked size with the most colours; else the smallest
    // larger one, to be scaled down; else the largest there is.
    const IcoEntry& bestFor(const QSize& size) const {
        const int wanted = std::min(size.width(), size.height());
        const IcoEntry* best = nullptr;
        for (const IcoEntry& e : entries_) {
            if (best == nullptr) {
                best = &e;
                continue;
            }
            const bool fits = e.size >= wanted, bestFits = best->size >= wanted;
            if (fits != bestFits) {
                if (fits) best = &e;
            } else if (e.size != best->size) {
                if (fits ? e.size < best->size : e.size > best->size) best = &e;
            } else if (e.bits > best->bits) {
                best = &e;
            }
        }
        return *best;
    }

    QString path_;
    std::vector<IcoEntry> entries_;
};

}  // namespace

QIcon iconFromIcoFile(const QString& path) {
    auto entries = readIcoDirectory(path);
    if (!entries) return QIcon(path);
    return QIcon(new IcoIconEngine(path, std::move(*entries)));
}

}  // namespace rupina::window
