// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

/// The field that shows the words typed to find a link, over the bottom edge of the list. The
/// keys that move in a list (Up, Down, Page Up, Page Down) move in `list`, so that the words can
/// be changed and a find chosen without leaving the field; Enter and Escape are reported.
class FindField : public QLineEdit {
    Q_OBJECT
public:
    FindField(QWidget* list, QWidget* parent);

signals:
    void enterPressed();
    void escapePressed();
    /// The field lost the keyboard focus to another control of the window while it was empty (a
    /// window going inactive takes it only for a while).
    void leftEmpty();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QWidget* m_list;
};
