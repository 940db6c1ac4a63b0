// SPDX-License-Identifier: MIT
// The export window: its layout, the export itself, and the book location command.
#include "bookbytes.h"
#include "exporter.h"
#include "programtest.h"

#include "error.h"
#include "main_window.h"
#include "noaccess.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <optional>

namespace {

// Title then URL for pages one to five, in the order of the tab chain and of the book's fields;
// fieldNames[i] belongs with the caption at index i in controls_data.
const QStringList fieldNames = {QStringLiteral("T1"), QStringLiteral("U1"), QStringLiteral("T2"), QStringLiteral("U2"),
                                QStringLiteral("T3"), QStringLiteral("U3"), QStringLiteral("T4"), QStringLiteral("U4"),
                                QStringLiteral("T5"), QStringLiteral("U5")};

} // namespace

class TestExporter : public ProgramTest {
    Q_OBJECT

private slots:
    void loadsHiddenAndCounts();
    void windowFrame();
    void controls_data();
    void controls();
    void tabOrderStartsAtOk();
    void noDefaultOrCancelButton();
    void escapeCancels_data();
    void escapeCancels();
    void aFocusedButtonAnswersEnter_data();
    void aFocusedButtonAnswersEnter();

    void okWritesTheBook();
    void okWritesAllTenFields();
    void firstPageMessage_data();
    void firstPageMessage();
    void okKeepsTheTexts();
    void cancelClearsTheTexts();
    void closeBoxUnloadsWithoutMain();
    void unwritableBookKeepsTheTexts_data();
    void unwritableBookKeepsTheTexts();
    void quoteInTitleIsRefused_data();
    void quoteInTitleIsRefused();

    void bookLocation_data();
    void bookLocation();

private:
    // The first call loads the window (see loadsHiddenAndCounts); later calls return that same
    // object while it stays loaded.
    Exporter& exporter() { return m_world->program.exporter(); }
    QLineEdit* field(const QString& name) { return exporter().findChild<QLineEdit*>(name); }
    QPushButton* button(const QString& name) { return exporter().findChild<QPushButton*>(name); }
    /// Shows the export window as the menu's Export Books... does.
    Exporter& showExporter()
    {
        exporter().show();
        return exporter();
    }
    // Types through the keyboard, so the field sees real key events rather than a set text.
    void type(const QString& name, const QString& text)
    {
        QLineEdit* edit = field(name);
        QVERIFY2(edit, qPrintable(name));
        // Cleared first because keyClicks adds to what is already there; typing an empty string
        // therefore just empties the field, as the firstPageMessage rows rely on.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    /// The texts of the ten page fields and B1.
    QStringList texts()
    {
        // Eleven entries: the ten page fields in fieldNames order, then B1, so a comparison also
        // catches a changed book location.
        QStringList result;
        for (const QString& name : fieldNames)
            result.append(field(name)->text());
        result.append(field(QStringLiteral("B1"))->text());
        return result;
    }
};

void TestExporter::loadsHiddenAndCounts()
{
    // Nothing has asked for the export window yet, so it is not loaded; the exporter() call below
    // loads it.
    QCOMPARE(m_world->loadedExporter(), nullptr);
    const int before = m_world->program.loadedCount();
    Exporter& window = exporter();
    QVERIFY(!window.isVisible());
    // Loading adds exactly one to the program's count of loaded windows, and the window stays
    // hidden until something shows it.
    QCOMPARE(m_world->program.loadedCount(), before + 1);
    // A second call hands back the same window rather than loading another one.
    QCOMPARE(&exporter(), &window);
}

void TestExporter::windowFrame()
{
    const Exporter& exporter = this->exporter();
    QCOMPARE(exporter.windowTitle(), QStringLiteral("Export Book..."));
    QCOMPARE(exporter.size(), QSize(353, 356));
    // Equal minimum and maximum sizes fix the window at 353 by 356.
    QCOMPARE(exporter.minimumSize(), exporter.maximumSize());
    const Qt::WindowFlags flags = exporter.windowFlags();
    // A tool window: no task bar entry.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!exporter.windowIcon().isNull());
    // No parent widget, so the window is top-level on its own and not owned by the main window.
    QVERIFY(exporter.parentWidget() == nullptr);

    const QRect screen = exporter.screen()->geometry();
    // A tolerance of one pixel allows for odd differences in size: a 1920 pixel wide screen and
    // the 353 pixel window put the exact left edge at 783.5, which has to be rounded.
    QVERIFY(qAbs(exporter.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(exporter.geometry().center().y() - screen.center().y()) <= 1);
}

void TestExporter::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // in pixels
    QTest::addColumn<QString>("text");

    const QStringList captions = {"Page Title 1", "Page URL 1",   "Page Title 2", "Page URL 2",   "Page Title 3",
                                  "Page URL 3",   "Page Title 4", "Page URL 4",   "Page Title 5", "Page URL 5"};
    // Within a page the URL row is 24 pixels below the title row; from one page's URL to the next
    // page's title it is 32, so 16, 40, then 72.
    const int tops[] = {16, 40, 72, 96, 128, 152, 184, 208, 240, 264};
    for (int i = 0; i < 10; ++i) {
        const QString label = QStringLiteral("Label%1").arg(i + 1);
        // Two rows per page: LabelN with its caption, then the matching field, which starts empty;
        // both share the row's top.
        QTest::newRow(qPrintable(label)) << label << QRect(8, tops[i], 65, 17) << captions[i];
        QTest::newRow(qPrintable(fieldNames[i])) << fieldNames[i] << QRect(80, tops[i], 201, 19) << QString();
    }
    QTest::newRow("label11") << "label11" << QRect(8, 304, 73, 17) << "Book Location";
    // <home> is replaced in controls() by the running home folder, which the fixture points into
    // the temporary root.
    QTest::newRow("B1") << "B1" << QRect(80, 304, 177, 19) << "<home>/hopmark1.hmb";
    QTest::newRow("btnMore") << "btnMore" << QRect(264, 306, 17, 17) << "...";
    QTest::newRow("OKButton") << "OKButton" << QRect(80, 328, 81, 25) << "OK";
    QTest::newRow("CancelButton") << "CancelButton" << QRect(176, 328, 81, 25) << "Cancel";
}

void TestExporter::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    text.replace(QStringLiteral("<home>"), QDir::homePath());

    const QWidget* control = exporter().findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        QCOMPARE(label->text(), text);
        QVERIFY(!label->autoFillBackground());
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        QCOMPARE(edit->text(), text);
    } else {
        // A control that is neither a label nor a line edit is taken to be a push button.
        QCOMPARE(qobject_cast<const QPushButton*>(control)->text(), text);
    }
}

void TestExporter::tabOrderStartsAtOk()
{
    Exporter& exporter = showExporter();
    // Showing puts the focus on OK first.
    QCOMPARE(exporter.focusWidget(), button(QStringLiteral("OKButton")));

    QStringList order;
    QWidget* at = button(QStringLiteral("OKButton"));
    // Walks the focus chain once round from OK back to OK, keeping only widgets that accept Tab
    // focus, so labels drop out of the order.
    do {
        if (at->focusPolicy() & Qt::TabFocus)
            order.append(at->objectName());
        at = at->nextInFocusChain();
    } while (at != button(QStringLiteral("OKButton")));
    // Expected: OK, Cancel, the ten page fields, B1, then the book location button.
    const QStringList expected = QStringList{"OKButton", "CancelButton"} + fieldNames + QStringList{"B1", "btnMore"};
    QCOMPARE(order, expected);
}

void TestExporter::noDefaultOrCancelButton()
{
    Exporter& exporter = showExporter();
    // With no default button, Return in a line edit reaches no button: the window stays shown, no
    // book is written and no box appears.
    for (const QPushButton* each : exporter.findChildren<QPushButton*>())
        QVERIFY(!each->isDefault());
    type(QStringLiteral("T1"), QStringLiteral("Home"));
    type(QStringLiteral("U1"), QStringLiteral("http://a/b"));
    const QString book = m_world->env.root() + QStringLiteral("/enter.hmb");
    field(QStringLiteral("B1"))->setText(book);

    QTest::keyClick(field(QStringLiteral("U1")), Qt::Key_Return);
    QVERIFY(exporter.isVisible());
    QVERIFY(!QFile::exists(book));
    QVERIFY(m_world->seams.messages.isEmpty());
}

void TestExporter::escapeCancels_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("in a field") << "U1";
    QTest::newRow("on OK") << "OKButton";
    QTest::newRow("in the book location") << "B1";
}

void TestExporter::escapeCancels()
{
    QFETCH(QString, focus);
    Exporter& exporter = showExporter();
    // A guarded pointer, so the deletion of the unloaded window can be seen once deferred deletes
    // have run.
    const QPointer<Exporter> old(&exporter);
    type(QStringLiteral("T1"), QStringLiteral("Home"));
    type(QStringLiteral("U1"), QStringLiteral("http://a/b"));
    const QString book = m_world->env.root() + QStringLiteral("/escape.hmb");
    field(QStringLiteral("B1"))->setText(book);
    QWidget* target = exporter.findChild<QWidget*>(focus);
    QVERIFY(target);

    // The same Escape is sent with the focus in a field, on OK and in the book location, and in
    // each case it must act as Cancel.
    QTest::keyClick(target, Qt::Key_Escape);

    // As Cancel: the window is unloaded, nothing written, the main window shown.
    QCOMPARE(m_world->loadedExporter(), nullptr);
    // Unloading only schedules the deletion; the guarded pointer turns null only after settle has
    // run the deferred deletes.
    settle();
    QVERIFY(old.isNull());
    QVERIFY(!QFile::exists(book));
    QVERIFY(m_world->main() && m_world->main()->isVisible());
    QVERIFY(m_world->seams.messages.isEmpty());
}

void TestExporter::aFocusedButtonAnswersEnter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::newRow("OK, Return") << "OKButton" << int(Qt::Key_Return);
    QTest::newRow("OK, keypad Enter") << "OKButton" << int(Qt::Key_Enter);
    QTest::newRow("Cancel") << "CancelButton" << int(Qt::Key_Return);
    QTest::newRow("book location") << "btnMore" << int(Qt::Key_Return);
}

void TestExporter::aFocusedButtonAnswersEnter()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    showExporter();
    type(QStringLiteral("T1"), QStringLiteral("Home"));
    type(QStringLiteral("U1"), QStringLiteral("http://a/b"));
    const QString book = m_world->env.root() + QStringLiteral("/enter.hmb");
    field(QStringLiteral("B1"))->setText(book);
    // The button under test gets the focus, as it would when reached with Tab, before the key is
    // sent to it.
    button(name)->setFocus();

    // The key is stored as an int in the table and turned back into Qt::Key here.
    QTest::keyClick(button(name), Qt::Key(key));
    settle();

    // Each as its click: OK writes and hides, Cancel unloads, the book location asks.
    QCOMPARE(QFile::exists(book), name == QStringLiteral("OKButton"));
    QCOMPARE(m_world->loadedExporter() == nullptr, name == QStringLiteral("CancelButton"));
    QCOMPARE(m_world->seams.dialogs.size(), name == QStringLiteral("btnMore") ? 1 : 0);
    QVERIFY(m_world->seams.messages.isEmpty());
}

void TestExporter::okWritesTheBook()
{
    // Kept so that after settle the test can tell whether the main window is still the same
    // object.
    const QPointer<Main> main = m_world->main();
    Exporter& exporter = showExporter();
    type(QStringLiteral("T1"), QStringLiteral("Home"));
    type(QStringLiteral("U1"), QStringLiteral("http://a/b"));
    // The first book location, in the (temporary) home folder.
    const QString book = QDir::homePath() + QStringLiteral("/hopmark1.hmb");
    QCOMPARE(field(QStringLiteral("B1"))->text(), book);

    QTest::mouseClick(button(QStringLiteral("OKButton")), Qt::LeftButton);

    // Ten quoted fields, two filled and eight empty, joined by commas and ended by CR LF.
    const QByteArray expected = "\"Home\",\"http://a/b\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    // Pins the literal's length: 6 bytes for the quoted Home, 12 for the quoted URL, 8 times 2 for
    // the empty fields, 9 commas and 2 for CR LF make 45.
    QCOMPARE(expected.size(), 45);
    QCOMPARE(TestEnvironment::readAll(book), expected);
    QVERIFY(!exporter.isVisible());
    QVERIFY(m_world->seams.messages.isEmpty());
    // The main window is not touched by an export.
    settle();
    QCOMPARE(m_world->main(), main.data());
    QVERIFY(main->isVisible());
}

void TestExporter::okWritesAllTenFields()
{
    showExporter();
    QStringList values;
    for (int i = 0; i < 10; ++i) {
        values.append(QStringLiteral("%1%2").arg(i % 2 ? "http://x/" : "Page ").arg(i / 2 + 1));
        type(fieldNames[i], values.last());
    }
    const QString book = m_world->env.root() + QStringLiteral("/five.hmb");
    field(QStringLiteral("B1"))->setText(book);
    QTest::mouseClick(button(QStringLiteral("OKButton")), Qt::LeftButton);

    // bookBytes builds the expected file from the same ten values, so all five pages must reach
    // the book in field order.
    QCOMPARE(TestEnvironment::readAll(book), bookBytes(values));
}

void TestExporter::firstPageMessage_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::newRow("no URL") << "Home"
                            << "";
    QTest::newRow("no title") << ""
                              << "http://a/b";
    // Both T1 and U1 are empty while page 2, typed below, is filled: a later page does not stand
    // in for the first.
    QTest::newRow("neither, page 2 filled") << ""
                                            << "";
}

void TestExporter::firstPageMessage()
{
    QFETCH(QString, title);
    QFETCH(QString, url);

    const QPointer<Main> main = m_world->main();
    Exporter& exporter = showExporter();
    type(QStringLiteral("T1"), title);
    type(QStringLiteral("U1"), url);
    type(QStringLiteral("T2"), QStringLiteral("Second"));
    type(QStringLiteral("U2"), QStringLiteral("http://second/"));
    const QString book = m_world->env.root() + QStringLiteral("/first.hmb");
    field(QStringLiteral("B1"))->setText(book);
    // Snapshot of all eleven texts after typing, to show that the refusal keeps every one of them.
    const QStringList typed = texts();

    QTest::mouseClick(button(QStringLiteral("OKButton")), Qt::LeftButton);

    QCOMPARE_BOX(m_world->seams, MessageBox::Icon::None, "Hopmark", "The first page must be\nused to export a book!");
    QVERIFY(!QFile::exists(book));
    // The window is hidden although nothing was written.
    QVERIFY(!exporter.isVisible());
    // The next Export Books... shows the same texts.
    QCOMPARE(&showExporter(), &exporter);
    QCOMPARE(texts(), typed);
    settle();
    QCOMPARE(m_world->main(), main.data());
}

void TestExporter::okKeepsTheTexts()
{
    Exporter& exporter = showExporter();
    type(QStringLiteral("T1"), QStringLiteral("Home"));
    type(QStringLiteral("U1"), QStringLiteral("http://a/b"));
    type(QStringLiteral("T5"), QStringLiteral("Five"));
    field(QStringLiteral("B1"))->setText(m_world->env.root() + QStringLiteral("/kept.hmb"));
    const QStringList typed = texts();
    QTest::mouseClick(button(QStringLiteral("OKButton")), Qt::LeftButton);
    settle();

    // OK hides the window but leaves it loaded, so its texts survive to the next showExporter.
    QCOMPARE(m_world->loadedExporter(), &exporter);
    QCOMPARE(&showExporter(), &exporter);
    QCOMPARE(texts(), typed);
}

void TestExporter::cancelClearsTheTexts()
{
    Exporter& exporter = showExporter();
    type(QStringLiteral("T1"), QStringLiteral("Home"));
    type(QStringLiteral("U3"), QStringLiteral("http://three/"));
    field(QStringLiteral("B1"))->setText(m_world->env.root() + QStringLiteral("/gone.hmb"));
    // The main window is unloaded first, so Cancel must load it again to show it, and the program
    // must not end on the way.
    m_world->program.unloadMain();
    const QPointer<Exporter> old(&exporter);

    QTest::mouseClick(button(QStringLiteral("CancelButton")), Qt::LeftButton);

    QVERIFY(m_world->main() && m_world->main()->isVisible());
    QVERIFY(!exporter.isVisible());
    QCOMPARE(m_world->loadedExporter(), nullptr);
    QVERIFY(old.isNull());
    QVERIFY(m_world->endings().isEmpty());

    // Ten empty page fields plus the first book location: what a newly loaded window shows.
    QStringList empty(10);
    empty.append(QDir::homePath() + QStringLiteral("/hopmark1.hmb"));
    showExporter();
    QCOMPARE(texts(), empty);
    QVERIFY(!QFile::exists(m_world->env.root() + QStringLiteral("/gone.hmb")));
}

void TestExporter::closeBoxUnloadsWithoutMain()
{
    const QPointer<Main> main = m_world->main();
    Exporter& exporter = showExporter();
    type(QStringLiteral("T1"), QStringLiteral("Home"));
    const QPointer<Exporter> old(&exporter);

    // close() stands for the close box; it returns true because the close is accepted and the
    // window unloads.
    QVERIFY(exporter.close());

    QCOMPARE(m_world->loadedExporter(), nullptr);
    settle();
    QCOMPARE(m_world->main(), main.data());
    QVERIFY(old.isNull());
    // texts() loads a new window here, and its first field starts empty.
    QCOMPARE(texts().first(), QString());

    // With the main window gone as well, closing the export window ends the program.
    showExporter();
    // With the main window unloaded as well, the export window is the only one left, so closing it
    // ends the program with code 0.
    m_world->program.unloadMain();
    QVERIFY(m_world->program.exporter().close());
    settle();
    QCOMPARE(m_world->endings(), QList<int>{0});
}

void TestExporter::unwritableBookKeepsTheTexts_data()
{
    QTest::addColumn<QString>("book");
    // Each path is relative to the temporary root, which is prepended below; the empty row makes
    // the book path the root folder itself.
    QTest::newRow("missing folder") << "/no such folder/book.hmb";
    QTest::newRow("a folder") << "";
    QTest::newRow("read-only folder") << "/locked/book.hmb";
}

void TestExporter::unwritableBookKeepsTheTexts()
{
    QFETCH(QString, book);
    const QString root = m_world->env.root();
    const QString locked = root + QStringLiteral("/locked");
    // Unlocked again however the test ends, so that the temporary folder can be removed.
    const auto unlock = qScopeGuard([&locked] {
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    // Root writes into a read-only folder unless it lays down the rights that let it.
    std::optional<PermissionsHold> permissions;
    // Only the read-only row makes the locked folder and takes the permission hold; in the other
    // rows the scope guard finds no folder to change.
    if (book.startsWith(QStringLiteral("/locked"))) {
        QVERIFY(QDir(root).mkdir(QStringLiteral("locked")));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Where the hold cannot be taken the row is skipped instead of failing.
        if (!permissions.emplace().holds())
            QSKIP("permissions do not hold for root here: its capabilities cannot be changed");
    }
    book.prepend(root);

    Exporter& exporter = showExporter();
    type(QStringLiteral("T1"), QStringLiteral("Home"));
    type(QStringLiteral("U1"), QStringLiteral("http://a/b"));
    type(QStringLiteral("T2"), QStringLiteral("Second"));
    field(QStringLiteral("B1"))->setText(book);
    const QStringList typed = texts();
    // Taken after the locked folder is made, so any file the failed export leaves anywhere under
    // the root shows as a difference.
    const QStringList before = m_world->env.tree();

    QTest::mouseClick(button(QStringLiteral("OKButton")), Qt::LeftButton);

    // Exactly one box with the exclamation icon, a title beginning "Error " and a text that
    // repeats that title before a colon and a line break.
    QCOMPARE(m_world->seams.messages.size(), 1);
    const MessageBox::Shown report = m_world->seams.messages.first();
    QCOMPARE(report.icon, MessageBox::Icon::Exclamation);
    QVERIFY(report.title.startsWith(QStringLiteral("Error ")));
    QVERIFY(report.text.startsWith(report.title + QStringLiteral(":\n")));
    QVERIFY(m_world->endings().isEmpty());
    // Unlike a refusal of the first page, a write failure leaves the window shown with its texts
    // as typed.
    QVERIFY(exporter.isVisible());
    QCOMPARE(texts(), typed);
    QCOMPARE(m_world->env.tree(), before);
}

void TestExporter::quoteInTitleIsRefused_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("page 1") << 1;
    QTest::newRow("page 4") << 4;
}

void TestExporter::quoteInTitleIsRefused()
{
    QFETCH(int, page);
    Exporter& exporter = showExporter();
    // All five pages are filled first, so the quote alone makes the export fail.
    for (int i = 1; i <= 5; ++i) {
        type(QStringLiteral("T%1").arg(i), QStringLiteral("Page %1").arg(i));
        type(QStringLiteral("U%1").arg(i), QStringLiteral("http://p/%1").arg(i));
    }
    // The chosen page's title gets double quotes, the same mark that encloses each field in the
    // book.
    type(QStringLiteral("T%1").arg(page), QStringLiteral("The \"best\" page"));
    const QString book = m_world->env.root() + QStringLiteral("/quoted.hmb");
    field(QStringLiteral("B1"))->setText(book);
    const QStringList typed = texts();

    QTest::mouseClick(button(QStringLiteral("OKButton")), Qt::LeftButton);

    QCOMPARE(m_world->seams.messages.size(), 1);
    const MessageBox::Shown report = m_world->seams.messages.first();
    // The title carries the numeric value of Error::BadFileName; the text must name the refused
    // page, in any case.
    QCOMPARE(report.title, QStringLiteral("Error %1").arg(int(Error::BadFileName)));
    QVERIFY2(report.text.contains(QStringLiteral("page %1").arg(page), Qt::CaseInsensitive), qPrintable(report.text));
    QVERIFY(!QFile::exists(book));
    QVERIFY(exporter.isVisible());
    QCOMPARE(texts(), typed);
}

void TestExporter::bookLocation_data()
{
    // An empty optional stands for a cancelled dialog, while an optional holding an empty string
    // stands for a dialog answered with no name.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("b1");
    QTest::addColumn<QString>("message");

    QTest::newRow("chosen") << std::optional<QString>("/books/new.hmb") << "/books/new.hmb"
                            << "";
    QTest::newRow("no extension") << std::optional<QString>("/books/new") << "/books/new"
                                  << "";
    QTest::newRow("cancelled") << std::optional<QString>() << "<initial>"
                               << "";
    QTest::newRow("empty") << std::optional<QString>("") << "<initial>"
                           << "Illegal filename: ";
}

void TestExporter::bookLocation()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, b1);
    QFETCH(QString, message);
    // <initial> stands for the book location the window starts with, resolved here against the
    // running home folder.
    if (b1 == QStringLiteral("<initial>"))
        b1 = QDir::homePath() + QStringLiteral("/hopmark1.hmb");

    const QPointer<Main> main = m_world->main();
    Exporter& exporter = showExporter();
    type(QStringLiteral("T1"), QStringLiteral("Home"));
    // One queued answer for the one dialog the button opens.
    m_world->seams.answers = {answer};

    QTest::mouseClick(button(QStringLiteral("btnMore")), Qt::LeftButton);

    QCOMPARE(m_world->seams.dialogs.size(), 1);
    QCOMPARE(m_world->seams.dialogs.first().title, QStringLiteral("Export Book..."));
    // B1 takes the chosen path as given, without adding an extension; a cancel or an empty answer
    // leaves the first location in place.
    QCOMPARE(field(QStringLiteral("B1"))->text(), b1);
    QCOMPARE(field(QStringLiteral("T1"))->text(), QStringLiteral("Home"));
    // The main window is unloaded (its position stored) before the dialog and loaded again
    // in every outcome.
    settle();
    // The main window the test started with is gone, and a newly loaded one is shown instead.
    QVERIFY(main.isNull());
    QVERIFY(m_world->main() && m_world->main()->isVisible());
    QVERIFY(exporter.isVisible());
    if (message.isEmpty())
        QVERIFY(m_world->seams.messages.isEmpty());
    else
        QCOMPARE_BOX(m_world->seams, MessageBox::Icon::None, "Illegal Filename!", message);
    // None of the four outcomes ends the program.
    QVERIFY(m_world->endings().isEmpty());
}

QTEST_MAIN(TestExporter)
#include "tst_exporter.moc"
