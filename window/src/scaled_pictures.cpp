// SPDX-License-Identifier: MIT
#include "rupina/window/scaled_pictures.hpp"

#include <QImage>
#include <utility>

namespace rupina::window {

const QPixmap& ScaledPictures::at(const QtPicture& picture, QSize device, qreal ratio) {
    const auto key = std::make_tuple(picture.pixelsKey(), device.width(), device.height());
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        // A picture that cannot be decoded is filed as an empty copy, which
        // draws nothing, so that it is not tried again on every paint.
        const QImage image = picture.image();
        QPixmap pixmap;
        if (!image.isNull()) {
            pixmap = QPixmap::fromImage(
                image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            pixmap.setDevicePixelRatio(ratio);
        }
        found = cache_.emplace(key, std::move(pixmap)).first;
    }
    return found->second;
}

std::set<qint64> ScaledPictures::forgetEmptyCopies() {
    std::set<qint64> forgotten;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (!it->second.isNull()) {
            ++it;
            continue;
        }
        forgotten.insert(std::get<0>(it->first));
        it = cache_.erase(it);
    }
    return forgotten;
}

}  // namespace rupina::window
