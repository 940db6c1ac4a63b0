// SPDX-License-Identifier: MIT
#pragma once

#include "browsers.h"
#include "filedialog.h"

#include <QDialog>
#include <QList>
#include <QString>

class Program;
class QListWidget;
class QListWidgetItem;
class QPushButton;

/// The window of the list menu's Browser...: the browsers installed, the default web browser
/// first, with the one the Browser value names selected, and Other program... last, which
/// chooses any program with the file dialog.
class BrowserChooser : public QDialog {
    Q_OBJECT
public:
    /// Loads the window with the rows of `choices`, the one `current` (the Browser value)
    /// stands for selected; a value no choice stands for is shown as it is, in a row of its own
    /// before Other program..., and selected. `otherDialog` is the file dialog Other program...
    /// shows.
    BrowserChooser(const QList<Browsers::Choice>& choices, const QString& current, FileDialogSettings otherDialog,
                   QWidget* parent = nullptr);

    /// The Browser value chosen, once the window is accepted.
    const QString& chosen() const { return m_chosen; }

    /// The Browser... command: in the frame of the file dialogs (the main window unloaded
    /// meanwhile), the window shown modally; OK stores the choice as Browser, Cancel keeps
    /// the old value.
    static void run(Program& program);

private:
    void createControls();
    void addRow(const QString& name, const QIcon& icon, const QString& value);
    void selectCurrent(const QList<Browsers::Choice>& choices, const QString& current);

    void OkBTN_Click();
    void CanBTN_Click();
    void Choices_Click(QListWidgetItem* item);
    void Choices_DblClick(QListWidgetItem* item);
    /// Other program...: the file dialog; a program chosen there is the choice. A cancelled
    /// dialog leaves the window as it was.
    void otherProgram();

    FileDialogSettings m_otherDialog;
    QString m_chosen;

    QListWidget* Choices = nullptr;
    QListWidgetItem* m_otherRow = nullptr;
    QPushButton* OkBTN = nullptr;
    QPushButton* CanBTN = nullptr;
};
