// SPDX-License-Identifier: MIT
#include "findfield.h"

#include <QCoreApplication>
#include <QKeyEvent>

FindField::FindField(QWidget* list, QWidget* parent) : QLineEdit(parent), m_list(list)
{
    setFrame(true);
    // Only typing in the list, Ctrl+F or "/" bring the keyboard here; Tab goes past it.
    setFocusPolicy(Qt::ClickFocus);
}

void FindField::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    switch (plain ? event->key() : 0) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QCoreApplication::sendEvent(m_list, event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit enterPressed();
        return;
    case Qt::Key_Escape:
        event->accept();
        emit escapePressed();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void FindField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Not when the window goes inactive (or is taken apart): the focus comes back here with it.
    if (text().isEmpty() && event->reason() != Qt::ActiveWindowFocusReason)
        emit leftEmpty();
}
