// SPDX-License-Identifier: MIT
#pragma once

#include <QMenu>
#include <QWidget>

class Program;
class QAction;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;

/// The add-link window. It also owns the program's one pop-up menu, so reaching the menu
/// loads this window hidden.
class NewItem : public QWidget {
    Q_OBJECT
public:
    /// Loads the window, hidden, with its fields at their initial texts.
    explicit NewItem(Program& program);

    /// Pops up the list variant of the menu at `globalPos`.
    void popUpListMenu(const QPoint& globalPos);
    /// Pops up the tray variant of the menu at `globalPos`.
    void popUpTrayMenu(const QPoint& globalPos);
    /// Closes the menu if it is up: the window is being unloaded.
    void closeMenu();

    /// The commands of the tray variant; the tray's own menu runs them too.
    void mnuRestore_Click();
    void mnuExit_Click();
    /// Delete...; the list's Delete key runs it too.
    void mnuDel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    /// The close box unloads the window like Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    void createFields();
    void createMenu();
    void showListVariant(bool list);

    void OkBTN_Click();
    /// Writes the typed link, asking before an old one of that title is deleted for good;
    /// false when the user said No (nothing written).
    bool writeLinkAsked(const QString& folder);
    void CanBTN_Click();

    void mnuNew_Click();
    void mnuOptions_Click();
    void mnuImport_Click();
    void mnuExport_Click();
    void mnuExportLinks_Click();

    Program& m_program;

    QLabel* Label1 = nullptr;
    QLineEdit* Nickname = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Path = nullptr;
    QPushButton* OkBTN = nullptr;
    QPushButton* CanBTN = nullptr;

    QMenu pup;
    QAction* mnuNew = nullptr;
    QAction* mnuDel = nullptr;
    QAction* mnuOptions = nullptr;
    QAction* mnuImport = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuExportLinks = nullptr;
    QAction* sep = nullptr;
    QAction* mnuRestore = nullptr;
    QAction* mnuExit = nullptr;
};
