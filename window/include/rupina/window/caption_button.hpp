// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

namespace rupina::window {

// A push button whose caption wraps inside the face the way the form's
// captions were laid out: "　　　もう一度　　　はじめから" is written with
// full-width spaces so that it falls onto two lines, "もう一度" over
// "はじめから". Each line is centred with its edge spaces dropped.
class CaptionButton final : public QPushButton {
    Q_OBJECT
public:
    CaptionButton(const QString& caption, QWidget* parent);

    // The caption as it is laid out on the face, line by line.
    QStringList captionLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace rupina::window
