// SPDX-License-Identifier: MIT
// The file dialogs themselves: the test seam and the real dialog.
#include "filedialog.h"

#include "error.h"
#include "testenv.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

/// Runs `act` on the real dialog once it is up, from inside its modal loop.
void whenDialogShows(std::function<void(QFileDialog*)> act)
{
    // The zero-delay timer fires only once an event loop runs, so it must be set up before
    // FileDialog::choose; the dialog's modal loop then runs it while the dialog is open.
    QTimer::singleShot(0, qApp, [act = std::move(act)] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Only a visible QFileDialog among the top-level widgets counts, and only the first
            // one found is acted on.
            if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) {
                act(dialog);
                // A dialog that did not take the answer must not leave the test waiting.
                if (dialog->isVisible()) {
                    qWarning("the file dialog did not close");
                    // Rejecting is the cancel answer, so choose returns or throws instead of
                    // staying in the modal loop.
                    dialog->reject();
                }
                return;
            }
        }
        // With no file dialog found, only a warning is printed and nothing is answered.
        qWarning("no file dialog is shown");
    });
}

/// The names a view of the dialog shows below `folder`.
QStringList shownNames(const QFileDialog* dialog, const QString& folder)
{
    // With no proxy model, or a source that is not a QFileSystemModel, an empty list comes back.
    const auto* proxy = dialog->proxyModel();
    const auto* files = qobject_cast<const QFileSystemModel*>(proxy ? proxy->sourceModel() : nullptr);
    QStringList names;
    if (!files)
        return names;
    // The folder's index in the file-system model is mapped into the proxy, so the rows counted
    // are the ones the proxy lets through.
    const QModelIndex parent = proxy->mapFromSource(files->index(folder));
    for (int row = 0; row < proxy->rowCount(parent); ++row)
        names.append(proxy->index(row, 0, parent).data().toString());
    // Sorted, so the checks do not depend on the order the view loads rows in.
    names.sort();
    return names;
}

// The fields are title, name filter, initial folder and default suffix, which is empty here; the
// kind keeps its default unless a test sets it.
FileDialogSettings bookDialog(const QString& folder)
{
    return {QStringLiteral("Import Hopmark Book..."), QStringLiteral("Hopmark Book (*.hmb)"), folder, QString()};
}

} // namespace

// Registers the enum so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(FileDialogKind)

class TestFileDialog : public QObject {
    Q_OBJECT

private slots:
    // Clears the seam after each test, so the real-dialog tests are not answered by a handler left
    // over from an earlier test.
    void cleanup() { FileDialog::setHandler({}); }

    void seamAnswers();
    void seamCancelThrows();
    void realDialogCancelThrows_data();
    void realDialogCancelThrows();
    void realDialogTakesNewName();
    void realDialogAsksNoOverwriteQuestion();
    void executablesOnly();
    void realSaveDialog();
};

void TestFileDialog::seamAnswers()
{
    FileDialogSettings seen;
    // The handler keeps the settings it was given, and the path it returns is what choose must
    // give back.
    FileDialog::setHandler([&seen](const FileDialogSettings& settings) -> std::optional<QString> {
        seen = settings;
        return QStringLiteral("/books/a.hmb");
    });
    QCOMPARE(FileDialog::choose(nullptr, bookDialog(QStringLiteral("/books"))), QStringLiteral("/books/a.hmb"));
    QCOMPARE(seen.title, QStringLiteral("Import Hopmark Book..."));
    QCOMPARE(seen.initialFolder, QStringLiteral("/books"));
}

void TestFileDialog::seamCancelThrows()
{
    // An empty optional is the seam's cancel, which choose must turn into a thrown Error.
    FileDialog::setHandler([](const FileDialogSettings&) { return std::optional<QString>(); });
    try {
        FileDialog::choose(nullptr, bookDialog(QStringLiteral("/books")));
        // Reached only if choose returned instead of throwing.
        QFAIL("a cancelled dialog returned");
    } catch (const Error& error) {
        QCOMPARE(error.number(), 32755);
        QCOMPARE(error.description(), QStringLiteral("Cancelled"));
    }
}

void TestFileDialog::realDialogCancelThrows_data()
{
    QTest::addColumn<FileDialogKind>("kind");
    QTest::addColumn<QFileDialog::FileMode>("fileMode");
    QTest::addColumn<QFileDialog::AcceptMode>("acceptMode");
    // True when the dialog will ask before an existing file is replaced, that is, when
    // DontConfirmOverwrite is not set.
    QTest::addColumn<bool>("asksBeforeReplacing");
    // A new name may be typed into an open dialog (the browser's).
    QTest::newRow("any file") << FileDialogKind::AnyFile << QFileDialog::AnyFile << QFileDialog::AcceptOpen << false;
    QTest::newRow("existing file") << FileDialogKind::ExistingFile << QFileDialog::ExistingFile
                                   << QFileDialog::AcceptOpen << false;
    // Every platform's save dialog has a field for a new name.
    QTest::newRow("new or existing file")
        << FileDialogKind::NewOrExistingFile << QFileDialog::AnyFile << QFileDialog::AcceptSave << false;
    // Of the four kinds, only SaveFile leaves the overwrite question on.
    QTest::newRow("save file") << FileDialogKind::SaveFile << QFileDialog::AnyFile << QFileDialog::AcceptSave << true;
}

void TestFileDialog::realDialogCancelThrows()
{
    QFETCH(FileDialogKind, kind);
    QFETCH(QFileDialog::FileMode, fileMode);
    QFETCH(QFileDialog::AcceptMode, acceptMode);
    QFETCH(bool, asksBeforeReplacing);
    TestEnvironment env;
    // The wrong answers, until the dialog shows.
    QFileDialog::FileMode shownFileMode = QFileDialog::Directory;
    // Stays empty if the callback never ran, so the final compare fails instead of passing on a
    // default.
    std::optional<QFileDialog::AcceptMode> shownAcceptMode;
    bool confirmsOverwrite = true;
    QStringList shown; // title, filters, folder, default suffix
    whenDialogShows([&](QFileDialog* dialog) {
        shownFileMode = dialog->fileMode();
        shownAcceptMode = dialog->acceptMode();
        // The option is negated because Qt keeps a "don't confirm" flag.
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        shown = {dialog->windowTitle(), dialog->nameFilters().join(u'|'), dialog->directory().absolutePath(),
                 dialog->defaultSuffix()};
        // Cancels as a user would, which must make choose throw.
        dialog->reject();
    });
    auto settings = bookDialog(env.root());
    settings.kind = kind;
    try {
        FileDialog::choose(nullptr, settings);
        QFAIL("a cancelled dialog returned");
    } catch (const Error& error) {
        QCOMPARE(error.number(), int(Error::Cancelled));
    }
    // The title, filter and folder must reach the dialog unchanged, and the empty default suffix
    // stays empty.
    QCOMPARE(shown, (QStringList{"Import Hopmark Book...", "Hopmark Book (*.hmb)", env.root(), ""}));
    QCOMPARE(shownFileMode, fileMode);
    QCOMPARE(shownAcceptMode, acceptMode);
    QCOMPARE(confirmsOverwrite, asksBeforeReplacing);
}

void TestFileDialog::realDialogTakesNewName()
{
    TestEnvironment env;
    auto settings = bookDialog(env.root());
    settings.title = QStringLiteral("Export Book...");
    settings.kind = FileDialogKind::NewOrExistingFile;
    whenDialogShows([](QFileDialog* dialog) {
        // The widget dialog's own name field, typed into key by key as a user would.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(name, QStringLiteral("friends"));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it; the dialog still checks the name
    });
    // A new name without an extension is taken as typed.
    QCOMPARE(FileDialog::choose(nullptr, settings), env.root() + QStringLiteral("/friends"));
    // Choosing a name creates no file.
    QVERIFY(!QFile::exists(env.root() + QStringLiteral("/friends")));
}

void TestFileDialog::realDialogAsksNoOverwriteQuestion()
{
    TestEnvironment env;
    // A file that already exists, holding the single byte "x".
    const QString existing = env.putFile(QStringLiteral("old.hmb"), "x");
    auto settings = bookDialog(env.root());
    settings.title = QStringLiteral("Export Book...");
    settings.kind = FileDialogKind::NewOrExistingFile;
    whenDialogShows([&](QFileDialog* dialog) {
        dialog->selectFile(existing);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it; the dialog still checks the name
    });
    // NewOrExistingFile sets DontConfirmOverwrite, so accepting an existing name returns it at
    // once, without any question box.
    QCOMPARE(FileDialog::choose(nullptr, settings), existing);
    // The contents are unchanged, because choosing a file never writes it.
    QCOMPARE(TestEnvironment::readAll(existing), QByteArray("x"));
}

void TestFileDialog::executablesOnly()
{
    TestEnvironment env;
    const QString program = env.putFile(QStringLiteral("browser"), "#!/bin/sh\n");
    // Owner execute permission is what should keep this file visible.
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    env.putFile(QStringLiteral("notes.txt"), "not a program");
    QVERIFY(QDir(env.root()).mkdir(QStringLiteral("sub")));

    // The filter "*" matches every name; the true fifth field is what the test expects to hide
    // files that cannot be executed.
    const FileDialogSettings settings{QStringLiteral("Choose Browser"), QStringLiteral("Executable (*)"), env.root(),
                                      QString(), true};
    // Three entries (the program, the notes and the subfolder); dot and dot-dot are left out of
    // the count.
    const qsizetype entries = QDir(env.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    QStringList shown;
    whenDialogShows([&](QFileDialog* dialog) {
        // The folder is read in the background; wait until every entry has arrived.
        const auto* files = qobject_cast<const QFileSystemModel*>(dialog->proxyModel()->sourceModel());
        // qWaitFor keeps the event loop turning up to its default timeout; if it times out, only a
        // warning is printed and the checks below report what was missing.
        if (!QTest::qWaitFor([&] { return files->rowCount(files->index(env.root())) >= entries; }))
            qWarning("the dialog did not read the whole folder");
        shown = shownNames(dialog, env.root());
        // Picked in the list, as with the mouse.
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        // The row is found by its displayed name under the view's root index; making it current
        // fills the name field as a click would.
        const QModelIndexList found = list->model()->match(list->model()->index(0, 0, list->rootIndex()),
                                                           Qt::DisplayRole, QStringLiteral("browser"));
        if (!found.isEmpty())
            list->setCurrentIndex(found.first());
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it; the dialog still checks the name
    });
    // The chosen name comes back joined to the folder as a full path.
    QCOMPARE(FileDialog::choose(nullptr, settings), program);
    // Folders stay, so the user can move around; of the files only the program is shown.
    QVERIFY2(shown.contains(QStringLiteral("sub")), qPrintable(shown.join(',')));
    QVERIFY2(shown.contains(QStringLiteral("browser")), qPrintable(shown.join(',')));
    QVERIFY2(!shown.contains(QStringLiteral("notes.txt")), qPrintable(shown.join(',')));
}

void TestFileDialog::realSaveDialog()
{
    TestEnvironment env;
    // The initial folder holds a file path, so the dialog opens in its folder with that name
    // filled in; "html" is the default suffix.
    const FileDialogSettings settings{QStringLiteral("Export All Links..."),
                                      QStringLiteral("Browser bookmarks (*.html *.htm);;All files (*)"),
                                      env.root() + QStringLiteral("/hopmark-links.html"),
                                      QStringLiteral("html"),
                                      false,
                                      FileDialogKind::SaveFile};
    QStringList shown; // title, filters, folder, the name first shown
    // AcceptOpen at first, so only a dialog that was actually seen can turn it into AcceptSave.
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool asksBeforeReplacing = false;
    whenDialogShows([&](QFileDialog* dialog) {
        acceptMode = dialog->acceptMode();
        asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The name field is read before accepting, so the check shows the first name offered.
        shown = {dialog->windowTitle(), dialog->nameFilters().join(u'|'), dialog->directory().absolutePath(),
                 name ? name->text() : QString()};
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it; the dialog still checks the name
    });
    // The file does not exist, so accepting raises no overwrite question and the full path comes
    // back.
    QCOMPARE(FileDialog::choose(nullptr, settings), env.root() + QStringLiteral("/hopmark-links.html"));
    // The ";;" in the filter string splits it into two separate name filters.
    QCOMPARE(shown, (QStringList{"Export All Links...", "Browser bookmarks (*.html *.htm)|All files (*)", env.root(),
                                 "hopmark-links.html"}));
    QCOMPARE(acceptMode, QFileDialog::AcceptSave);
    QVERIFY(asksBeforeReplacing);
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
