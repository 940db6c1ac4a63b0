// SPDX-License-Identifier: MIT
#pragma once

#include "twips.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

/// One row of a window's control table: the control's name, its caption (a label's or a
/// button's text, a text box's initial text), its place and size in twips (left, top, width,
/// height) and its font, the window's own when none is given.
struct ControlRow {
    QString name;
    QString caption;
    QRect twips;
    std::optional<QFont> font = std::nullopt;
};

/// Gives `control` the name, geometry and font of `row`.
void placeControl(QWidget* control, const ControlRow& row);

/// Creates a control of kind `Control` on `window` as `row` says; `arguments` go to its
/// constructor before the parent. A control with a text gets the row's caption.
template <typename Control, typename... Arguments>
Control* createControl(QWidget* window, const ControlRow& row, Arguments&&... arguments)
{
    auto* control = new Control(std::forward<Arguments>(arguments)..., window);
    placeControl(control, row);
    if constexpr (requires { control->setText(row.caption); }) {
        if (!row.caption.isEmpty())
            control->setText(row.caption);
    }
    return control;
}
