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

struct Shown {
    Icon icon;
    QString title;
    QString text;
};
using Handler = std::function<void(const Shown&)>;
/// Tests: boxes go to `handler` instead of the screen; an empty handler restores the real boxes.
void setHandler(Handler handler);

/// Shows a question with Yes and No, No the default (Enter and Escape answer No); true when
/// the user pressed Yes.
bool ask(QWidget* parent, Icon icon, const QString& title, const QString& text);
using Answerer = std::function<bool(const Shown&)>;
/// Tests: questions go to `answerer`, which answers them; an empty one restores the real boxes.
void setAnswerer(Answerer answerer);

} // namespace MessageBox
