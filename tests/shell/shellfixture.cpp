// SPDX-License-Identifier: MIT
#include "shellfixture.h"

#include "forms.h"
#include "main.h"
#include "settings.h"

#include <QAbstractItemModel>
#include <QListView>
#include <QSettings>
#include <QTest>

// Registers the fixture's host as the main form and swaps in a starter that appends each program
// and argument list to `started` instead of launching anything, so a test can check what the open
// command asked for.
ShellFixture::ShellFixture()
{
    Forms::setMain(&host);
    Launcher::setStarter([this](const QString& program, const QStringList& arguments) {
        started.append({program, arguments});
    });
}

// Unloads the host and any other windows first, then lets pending events run while Forms still
// points at the host; the starter and the main-form pointer are cleared only after that.
ShellFixture::~ShellFixture()
{
    host.unload();
    unloadOtherWindows();
    settle();
    Launcher::setStarter({});
    Forms::setMain(nullptr);
}

void ShellFixture::useRealStarter()
{
    Launcher::setStarter({});
}

// Looks the list up by its object name on every call, because the window can be unloaded and
// loaded again; null when no window is loaded.
QListView* ShellFixture::list() const
{
    return window() ? window()->findChild<QListView*>(QStringLiteral("Hopmarks")) : nullptr;
}

QStringList ShellFixture::titles() const
{
    // Reads column 0 of each row through the view's model, so the titles come back in the order
    // shown; empty when there is no list.
    QStringList shown;
    if (QListView* view = list()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown.append(model->index(row, 0).data().toString());
    }
    return shown;
}

// The first row whose title matches wins; scrolling it into view before taking its rect keeps the
// click point inside the viewport, and an absent title aborts the whole run.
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

void ShellFixture::select(const QString& title) const
{
    QListView* view = list();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, title));
}

void ShellFixture::doubleClick(const QString& title) const
{
    QListView* view = list();
    const QPoint at = centreOf(view, title);
    // The single click before the double click gives the view the press and release that come
    // before a real double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void ShellFixture::rightClick(const QString& title) const
{
    QListView* view = list();
    const QPoint at = centreOf(view, title);
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
}

float ShellFixture::storedFloat(const QString& name) const
{
    // Reads through SettingsKey and toSingle, the program's own path, so the conversion matches
    // what the program would get.
    return toSingle(SettingsKey::open(Keys::Settings).read(name), name);
}

void ShellFixture::setStored(const QString& name, const QVariant& data) const
{
    // Writes straight to the settings file in INI format, without going through SettingsKey.
    QSettings store(SettingsKey::fileFor(Keys::Settings), QSettings::IniFormat);
    if (data.isValid())
        store.setValue(name, data);
    else
        store.remove(name);
}

QStringList ShellFixture::messageTexts() const
{
    QStringList texts;
    // Title "Error" and text "Disk full" give "Error|Disk full".
    for (const MessageBox::Shown& shown : seams.messages)
        texts.append(shown.title + QLatin1Char('|') + shown.text);
    return texts;
}
