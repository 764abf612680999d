// SPDX-License-Identifier: MIT
#include "rupina/window/window_icon.hpp"

#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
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

    // A window icon has only its normal look: the mode and state are not
    // asked for.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (size.isEmpty()) return {};
        QImageReader reader(path_, "ico");
        if (!reader.jumpToImage(bestFor(size).index)) return {};
        QImage image = reader.read();
        if (image.isNull()) return {};
        // Never larger than asked; a smaller picture stays as it is drawn.
        if (image.width() > size.width() || image.height() > size.height())
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(std::move(image));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPixmap drawn = pixmap(rect.size(), mode, state);
        if (drawn.isNull()) return;
        QRect placed(QPoint(), drawn.size());
        placed.moveCenter(rect.center());
        painter->drawPixmap(placed, drawn);
    }

private:
    // The picture of the asked size with the most colours; else the smallest
    // larger one, to be scaled down; else the largest there is.
    const IcoEntry& bestFor(const QSize& size) const {
        const int wanted = std::min(size.width(), size.height());
        const auto better = [wanted](const IcoEntry& a, const IcoEntry& b) {
            const bool aFits = a.size >= wanted, bFits = b.size >= wanted;
            if (aFits != bFits) return aFits;
            if (a.size != b.size) return aFits ? a.size < b.size : a.size > b.size;
            return a.bits > b.bits;
        };
        return *std::min_element(entries_.begin(), entries_.end(), better);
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
