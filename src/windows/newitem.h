// SPDX-License-Identifier: MIT
#pragma once

#include "links.h"

#include <QMenu>
#include <QWidget>

#include <functional>
#include <optional>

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
    /// Edit... and Undo; the list's Shift+F2 and Ctrl+Z run them too.
    void mnuEdit_Click();
    void mnuUndo_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    /// The close box unloads the window like Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    void createFields();
    void createMenu();
    void showListVariant(bool list);
    /// The title selected in the loaded list; empty with no list or nothing selected.
    QString selectedTitle() const;

    void OkBTN_Click();
    void CanBTN_Click();
    /// Writes the link the fields hold; returns false when the user chose not to replace a
    /// link of that title, or not to delete the old one for good where the trash cannot take it.
    bool writeFields(const QString& folder);
    /// Runs `write` so that the old link goes to the trash; where the trash cannot take it,
    /// asks over `parent`, and runs it again to delete the old link for good. Nothing when
    /// the user said No.
    std::optional<Links::Change> trashOrAsk(QWidget* parent,
                                            const std::function<Links::Change(Links::Existing)>& write);
    /// Enables what can act on the list as it stands, and names what Undo takes back.
    void enableListItems();

    void mnuNew_Click();
    void mnuOptions_Click();
    void mnuImport_Click();
    void mnuExport_Click();
    void mnuExportLinks_Click();

    Program& m_program;
    // The link the window edits (Edit Item), empty while it adds one (Add New Item).
    QString m_editedTitle;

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
    QAction* mnuOpen = nullptr;
    QAction* mnuEdit = nullptr;
    QAction* mnuRename = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuFind = nullptr;
    QAction* sepKeys = nullptr;
    QAction* mnuRestore = nullptr;
    QAction* mnuExit = nullptr;
};
