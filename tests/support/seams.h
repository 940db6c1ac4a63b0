// SPDX-License-Identifier: MIT
#pragma once

#include "filedialog.h"
#include "messagebox.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QObject;

/// Answers the program's message boxes, file dialogs and Browser... windows for as long as it
/// lives, so GUI tests never block in a modal loop.
class Seams {
public:
    Seams();
    ~Seams();
    Seams(const Seams&) = delete;
    Seams& operator=(const Seams&) = delete;

    /// Boxes shown so far, oldest first, questions among them.
    QList<MessageBox::Shown> messages;
    /// Dialogs shown so far, oldest first.
    QList<FileDialogSettings> dialogs;
    /// Answers for the next dialogs, in order: a path, or std::nullopt for Cancel.
    /// A dialog with no answer left is cancelled.
    QList<std::optional<QString>> answers;
    /// Answers for the next questions (MessageBox::ask), in order: true for Yes. A question
    /// with no answer left is answered No, its default. Questions are in `messages` too.
    QList<bool> yesNo;

    /// What a Browser... window showed: the texts of its rows, and the selected one's (empty
    /// for none).
    struct Chooser {
        QStringList rows;
        QString selected;
    };
    /// Browser... windows shown so far, oldest first.
    QList<Chooser> choosers;
    /// Answers for the next Browser... windows, in order: each is called with the window once
    /// it is shown, and closes it as a user would (OK, Cancel, a row's click). A window with no
    /// answer left goes on to Other program..., as Browser... did before it had the window,
    /// which shows the next file dialog; a window that stays open after that is cancelled.
    QList<std::function<void(QDialog& window)>> chooserAnswers;
    /// For an answer: clicks the row showing `text` in the Browser... window, then OK when
    /// `ok` (a click on Other program... shows its dialog at once).
    static void clickRow(QDialog& window, const QString& text, bool ok = true);
    /// For an answer: clicks the button `name` ("OkBTN", "CanBTN") of the window.
    static void clickButton(QDialog& window, const char* name);

    /// The one box shown so far as box() writes it; when none or several were shown, a line
    /// that says so, which no box() matches.
    QString onlyBox() const;
    /// A box as "<icon> | <title> | <text>".
    static QString box(MessageBox::Icon icon, const QString& title, const QString& text);

private:
    void answerChooser(QDialog& window);
    std::unique_ptr<QObject> m_chooserWatch;
};

/// Checks that exactly one box was shown, with `icon`, `title` and `text`.
#define QCOMPARE_BOX(seams, icon, title, text) QCOMPARE((seams).onlyBox(), Seams::box(icon, title, text))
/// The same for a text that starts with `textStart` (the rest names a file or the system's words).
#define QCOMPARE_BOX_START(seams, icon, title, textStart)                                                              \
    QCOMPARE((seams).onlyBox().left(Seams::box(icon, title, textStart).size()), Seams::box(icon, title, textStart))
