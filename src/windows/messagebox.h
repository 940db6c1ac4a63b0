// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QWidget;

/// Modal message boxes with one OK button. Every box of the program goes through here,
/// so that tests can answer them without a modal loop.
namespace MessageBox {

enum class Icon { None, Information, Exclamation, Critical };

/// Shows the box modally and returns when the user has pressed OK.
void show(QWidget* parent, Icon icon, const QString& title, const QString& text);

/// Asks `text` with Yes and No buttons, No the default, and returns whether the answer was Yes.
bool ask(QWidget* parent, Icon icon, const QString& title, const QString& text);

struct Shown {
    Icon icon;
    QString title;
    QString text;
};
using Handler = std::function<void(const Shown&)>;
/// Tests: boxes go to `handler` instead of the screen; an empty handler restores the real boxes.
void setHandler(Handler handler);
/// Tests: questions go to `handler`, which answers them, instead of the screen.
using AskHandler = std::function<bool(const Shown&)>;
void setAskHandler(AskHandler handler);

} // namespace MessageBox
