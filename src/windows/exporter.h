// SPDX-License-Identifier: MIT
#pragma once

#include "filedialog.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

/// The export window. It also owns the program's three file dialogs, so using one of them
/// loads this window hidden.
class Exporter : public QWidget {
    Q_OBJECT
public:
    /// Loads the window, hidden, with its fields at their initial texts.
    Exporter();

    /// The "&Browser..." menu command: choose the browser program and store it.
    void browserCommand();
    /// The "Import Books..." menu command: turn a book's pages into links.
    void importCommand();

    /// Unloads the window: what was typed is lost, the next load starts afresh.
    void unload();

    /// The book path the window starts with.
    static QString initialBookPath();

    /// The three file dialogs: the browser program, a book to import, where to export a book.
    /// ("export" and "import" cannot name members in C++.)
    FileDialogSettings chooseDialog;
    FileDialogSettings importDialog;
    FileDialogSettings exportDialog;

    /// Showing the window also brings it to the front.
    void setVisible(bool visible) override;

protected:
    /// The close box unloads the window without showing the main window.
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createDialogs();

    /// The ten texts of the book in the order of the file: T1, U1, T2, U2, ... T5, U5.
    QStringList bookFields() const;
    /// The parent of a file dialog or message: this window while it is shown, else none, so
    /// that a box is not tied to a hidden window.
    QWidget* boxParent();

    void OKButton_Click();
    void CancelButton_Click();
    void btnMore_Click();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* label11;
    QLineEdit* T1;
    QLineEdit* U1;
    QLineEdit* T2;
    QLineEdit* U2;
    QLineEdit* T3;
    QLineEdit* U3;
    QLineEdit* T4;
    QLineEdit* U4;
    QLineEdit* T5;
    QLineEdit* U5;
    QLineEdit* B1;
    QPushButton* btnMore;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};
