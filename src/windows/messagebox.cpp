// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include "icons.h"

#include <QMessageBox>

namespace {

// Set by tests; while it holds a function, show() passes every box to it and opens no window.
MessageBox::Handler g_handler;
// The same for ask(): the answerer's return value stands in for the user's Yes or No.
MessageBox::Answerer g_answerer;

// Maps the program's icons onto Qt's; None, and any value outside the enum, give no icon.
QMessageBox::Icon qtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    case MessageBox::Icon::Exclamation:
        return QMessageBox::Warning;
    case MessageBox::Icon::Critical:
        return QMessageBox::Critical;
    case MessageBox::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBox::show(QWidget* parent, Icon icon, const QString& title, const QString& text)
{
    if (g_handler) {
        g_handler({icon, title, text});
        return;
    }
    Icons::useProgramIcon();
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::Ok, parent);
    // Plain text: a title or URL from a book must never be taken as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void MessageBox::setHandler(Handler handler)
{
    g_handler = std::move(handler);
}

bool MessageBox::ask(QWidget* parent, Icon icon, const QString& title, const QString& text)
{
    // Checked before any window is made, so a test's answer returns without a modal loop.
    if (g_answerer)
        return g_answerer({icon, title, text});
    Icons::useProgramIcon();
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // Any other result, such as the box closed from its title bar, counts as No.
    return box.exec() == QMessageBox::Yes;
}

void MessageBox::setAnswerer(Answerer answerer)
{
    g_answerer = std::move(answerer);
}
