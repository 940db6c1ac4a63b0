// SPDX-License-Identifier: MIT
#include "programfixture.h"

#include "exporter.h"
#include "launcher.h"
#include "main_window.h"
#include "newitem.h"
#include "settings.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QListView>
#include <QSettings>
#include <QTest>

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

ProgramFixture::ProgramFixture() : m_oldHome(qgetenv("HOME")), m_homeWasSet(qEnvironmentVariableIsSet("HOME"))
{
    qputenv("HOME", QFile::encodeName(env.root()));
    Launcher::setStarter([this](const QString& program, const QStringList& arguments) {
        started.append({program, arguments});
    });
}

ProgramFixture::~ProgramFixture()
{
    settle();
    Launcher::setStarter({});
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

void ProgramFixture::useRealStarter()
{
    Launcher::setStarter({});
}

namespace {

/// The one top-level window of class `Window`, once the unloaded ones are gone.
template <class Window> Window* loadedWindow()
{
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
    return main() ? main()->findChild<QListView*>(QStringLiteral("Hopmarks")) : nullptr;
}

QStringList ProgramFixture::titles() const
{
    QStringList shown;
    if (QListView* view = list()) {
        const QAbstractItemModel* model = view->model();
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
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void ProgramFixture::rightClick(const QString& title) const
{
    QListView* view = list();
    const QPoint at = centreOf(view, title);
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
}

void ProgramFixture::choose(const char* name)
{
    QAction* item = program.newItem().findChild<QAction*>(QLatin1String(name));
    QVERIFY2(item, name);
    item->trigger();
}

float ProgramFixture::storedFloat(const QString& name) const
{
    return toSingle(SettingsKey::open(Keys::Settings).read(name), name);
}

void ProgramFixture::setStored(const QString& name, const QVariant& data) const
{
    QSettings store(SettingsKey::fileFor(Keys::Settings), QSettings::IniFormat);
    if (data.isValid())
        store.setValue(name, data);
    else
        store.remove(name);
}
