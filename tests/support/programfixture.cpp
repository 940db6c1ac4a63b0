// SPDX-License-Identifier: MIT
#include "programfixture.h"

#include "exporter.h"
#include "fakebrowser.h"
#include "main_window.h"
#include "newitem.h"
#include "settings.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QListView>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <unistd.h>

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

ProgramFixture::ProgramFixture()
    : m_oldHome(qgetenv("HOME")), m_homeWasSet(qEnvironmentVariableIsSet("HOME")), m_oldPath(qgetenv("PATH"))
{
    qputenv("HOME", QFile::encodeName(env.root()));
    // Every fake browser copy started while FAKE_BROWSER_LOG names this folder leaves a record
    // there, which Launches::all() reads.
    QVERIFY(started.m_log.isValid());
    qputenv(FakeBrowser::logVariable, QFile::encodeName(started.m_log.path()));
    // Bare browser names are found here first.
    qputenv("PATH", QFile::encodeName(env.root() + QStringLiteral("/bin")) + ':' + m_oldPath);
}

ProgramFixture::~ProgramFixture()
{
    // Deferred deletes and queued calls run while the test's environment is still in place. The
    // program itself is destroyed only after this body, with the other members.
    settle();
    qunsetenv(FakeBrowser::logVariable);
    qputenv("PATH", m_oldPath);
    if (m_homeWasSet)
        qputenv("HOME", m_oldHome);
    else
        qunsetenv("HOME");
}

void ProgramFixture::start()
{
    env.provision(1200, 300, QStringLiteral("/usr/bin/old-browser"));
    program.showMain();
    QVERIFY(main());
}

QList<int> ProgramFixture::endings() const
{
    QList<int> statuses;
    for (const QList<QVariant>& arguments : ended)
        statuses.append(arguments.at(0).toInt());
    return statuses;
}

QString ProgramFixture::browser(const QString& path)
{
    // A bare name goes under bin: "browser" becomes root/bin/browser, and "tools/b" becomes
    // root/tools/b. The FakeBrowser object goes out of scope, but the file it wrote stays.
    const QString place = env.root() + u'/' + (path.contains(u'/') ? path : QStringLiteral("bin/") + path);
    const FakeBrowser fake(place);
    return fake.path();
}

namespace {

/// Whether every child process of ours that still runs has left its record in `log`: a fake
/// browser writes it down first thing, and one that has ended has written it.
bool startsWritten(const QString& log)
{
    const QByteArray self = QByteArray::number(::getpid());
    const QStringList records = QDir(log).entryList(QDir::Files);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = file.readAll();
        // After the name: the state, then the parent's id.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // Only direct children of this process count. Zombies are skipped because they have
        // already ended.
        if (fields.size() < 2 || fields.at(1) != self || fields.at(0) == "Z")
            continue;
        // A record's file name ends in "-" and the pid padded with zeros to ten digits: pid 4321
        // needs a name ending in "-0000004321".
        const QString suffix = QStringLiteral("-%1").arg(pid.toLongLong(), 10, 10, QLatin1Char('0'));
        if (records.filter(QRegularExpression(QRegularExpression::escape(suffix) + u'$')).isEmpty())
            return false;
    }
    return true;
}

} // namespace

QList<ProgramFixture::Started> ProgramFixture::Launches::all() const
{
    // Without the event loop: the program stays as the test left it.
    QElapsedTimer waited;
    waited.start();
    // Polls every 5 ms for up to 10 seconds, then reads whatever records exist, whether or not
    // every child has written its own.
    while (!startsWritten(m_log.path()) && waited.elapsed() < 10000)
        QTest::qSleep(5);
    QList<Started> starts;
    for (const QString& name : QDir(m_log.path()).entryList(QDir::Files, QDir::Name)) {
        // A missing or partial record still counts as a start, with an empty program and no
        // arguments.
        const FakeBrowser::Start start = FakeBrowser::readRecord(m_log.filePath(name));
        starts.append({start.program, start.arguments});
    }
    return starts;
}

namespace {

/// The one top-level window of class `Window`, once the unloaded ones are gone.
template <class Window> Window* loadedWindow()
{
    // Deferred deletes run first, so windows the program unloaded with deleteLater are gone before
    // the scan. A second window of the same class ends the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Window* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget)) {
            if (found)
                qFatal("two windows of one class are loaded");
            found = window;
        }
    }
    return found;
}

} // namespace

NewItem* ProgramFixture::loadedNewItem() const
{
    return loadedWindow<NewItem>();
}

Exporter* ProgramFixture::loadedExporter() const
{
    return loadedWindow<Exporter>();
}

QListView* ProgramFixture::list() const
{
    // The list is found by its object name, "Hopmarks".
    return main() ? main()->findChild<QListView*>(QStringLiteral("Hopmarks")) : nullptr;
}

QStringList ProgramFixture::titles() const
{
    QStringList shown;
    if (QListView* view = list()) {
        const QAbstractItemModel* model = view->model();
        // Each row's text is read from column 0, the one the list shows.
        for (int row = 0; row < model->rowCount(); ++row)
            shown.append(model->index(row, 0).data().toString());
    }
    return shown;
}

QString ProgramFixture::selectedTitle() const
{
    return main() ? main()->selectedTitle() : QString();
}

static QPoint centreOf(QListView* view, const QString& title)
{
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data().toString() == title) {
            // Scrolling first keeps the point inside the viewport, where a click reaches the
            // entry. A title not in the list ends the run, so the function never returns without a
            // point.
            view->scrollTo(index);
            return view->visualRect(index).center();
        }
    }
    qFatal("no entry %s in the list", qPrintable(title));
}

void ProgramFixture::select(const QString& title) const
{
    QListView* view = list();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, title));
}

void ProgramFixture::doubleClick(const QString& title) const
{
    QListView* view = list();
    const QPoint at = centreOf(view, title);
    // The single click comes first because a real double-click starts with one.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void ProgramFixture::rightClick(const QString& title) const
{
    QListView* view = list();
    const QPoint at = centreOf(view, title);
    // The press and the release are sent as two events because the press alone opens the menu.
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
}

void ProgramFixture::choose(const char* name)
{
    // newItem() loads the add-link window if it is not loaded. The action is found by its object
    // name; when it is missing, the failure reports that name and the method returns.
    QAction* item = program.newItem().findChild<QAction*>(QLatin1String(name));
    QVERIFY2(item, name);
    item->trigger();
}

float ProgramFixture::storedFloat(const QString& name) const
{
    // The value is read through the program's own SettingsKey and toSingle, so the conversion is
    // the same as when the program reads it back.
    return toSingle(SettingsKey::open(Keys::Settings).read(name), name);
}

void ProgramFixture::setStored(const QString& name, const QVariant& data) const
{
    // The file is the one SettingsKey uses for Keys::Settings, in INI form. QSettings writes the
    // change when store is destroyed at the end of this call.
    QSettings store(SettingsKey::fileFor(Keys::Settings), QSettings::IniFormat);
    if (data.isValid())
        store.setValue(name, data);
    else
        store.remove(name);
}
