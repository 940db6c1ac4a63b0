// SPDX-License-Identifier: MIT
#pragma once

#include "filedialog.h"

#include <QStringList>
#include <QWidget>

class Program;
class QLabel;
class QLineEdit;
class QPushButton;

/// The export window. It also owns the program's file dialogs, so using one of them loads
/// this window hidden.
class Exporter : public QWidget {
    Q_OBJECT
public:
    /// Loads the window, hidden, with its fields at their initial texts.
    explicit Exporter(Program& program);

    /// The file dialogs: the browser program, a book or browser bookmark file to import,
    /// where to export a book, where to write all links as browser bookmarks.
    /// ("export" and "import" cannot name members in C++.)
    FileDialogSettings chooseDialog;
    FileDialogSettings importDialog;
    FileDialogSettings exportDialog;
    FileDialogSettings exportLinksDialog;

    /// The parent of a file dialog or message: this window while it is shown, else none, so
    /// that a box is not tied to a hidden window.
    QWidget* boxParent();

    /// Showing the window also brings it to the front.
    void setVisible(bool visible) override;

protected:
    /// The close box unloads the window without showing the main window.
    void closeEvent(QCloseEvent* event) override;
    /// Escape presses CancelButton.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createDialogs();

    // Where the dialogs start (exporter_dialogs.cpp): the book path the window starts with,
    // the dialog that chooses the browser program, and the folder the book dialogs start in
    // with the suffix they add to a typed name.
    static QString initialBookPath();
    static FileDialogSettings browserDialog();
    static QString bookDialogFolder();
    static QString bookDialogSuffix();

    /// The ten texts of the book in the order of the file: T1, U1, T2, U2, ... T5, U5.
    QStringList bookFields() const;

    void OKButton_Click();
    void CancelButton_Click();
    void btnMore_Click();

    Program& m_program;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* label11 = nullptr;
    QLineEdit* T1 = nullptr;
    QLineEdit* U1 = nullptr;
    QLineEdit* T2 = nullptr;
    QLineEdit* U2 = nullptr;
    QLineEdit* T3 = nullptr;
    QLineEdit* U3 = nullptr;
    QLineEdit* T4 = nullptr;
    QLineEdit* U4 = nullptr;
    QLineEdit* T5 = nullptr;
    QLineEdit* U5 = nullptr;
    QLineEdit* B1 = nullptr;
    QPushButton* btnMore = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
