// SPDX-License-Identifier: MIT
#pragma once

#include <QSizeGrip>

/// The last few pixels of a borderless window's bottom-right corner, by which it is made
/// larger or smaller, as a window's border would: the window manager resizes it where it can.
/// It draws nothing: the window's own picture shows through.
class CornerGrip : public QSizeGrip {
    Q_OBJECT
public:
    explicit CornerGrip(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
