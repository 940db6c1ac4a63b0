// SPDX-License-Identifier: MIT
#include "installedbrowsers.h"

#include "browsers.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Each Variable sets its environment variable while this object lives. PATH gets env.root()/bin in
// front, so hopmark-fake-browser, which the entries start, is found there before anything
// installed.
InstalledBrowsers::InstalledBrowsers(const TestEnvironment& env)
    : browser(env.root() + QStringLiteral("/bin/hopmark-fake-browser")),
      m_home(env.dataHome() + QStringLiteral("/applications")),
      m_dataDirs("XDG_DATA_DIRS", HOPMARK_BROWSER_FIXTURES "/system"),
      m_path("PATH", QFile::encodeName(env.root() + QStringLiteral("/bin:")) + qgetenv("PATH"))
{
    QDir().mkpath(m_home);
    const QString from = QStringLiteral(HOPMARK_BROWSER_FIXTURES "/home/applications");
    // A failed copy (for example an entry already present) fails the test and returns, leaving the
    // remaining entries uncopied.
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QVERIFY(QFile::copy(from + u'/' + name, m_home + u'/' + name));
}

QString InstalledBrowsers::homeFolder() const
{
    return m_home;
}

QString InstalledBrowsers::systemFolder()
{
    return QStringLiteral(HOPMARK_BROWSER_FIXTURES "/system/applications");
}

QStringList InstalledBrowsers::names()
{
    // These four come from the fixture, in a fixed order. After them come whatever
    // Browsers::inFolders finds in the machine's Flatpak and Snap folders; on a machine without
    // those, the list is just these four.
    QStringList names{QStringLiteral("Default web browser"), QStringLiteral("My Own Browser"),
                      QStringLiteral("Aardvark Browser"), QStringLiteral("Zebra")};
    for (const Browsers::Choice& choice :
         Browsers::inFolders({QStringLiteral("/var/lib/flatpak/exports/share/applications"),
                              QStringLiteral("/var/lib/snapd/desktop/applications")}))
        names << choice.name;
    return names;
}
