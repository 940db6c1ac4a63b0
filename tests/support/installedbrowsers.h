// SPDX-License-Identifier: MIT
#pragma once

#include "fakebrowser.h"
#include "variable.h"

#include <QString>
#include <QStringList>

class TestEnvironment;

/// The desktop entries of tests/support/browsers installed for one test, as long as the
/// object lives: home/applications copied into the test's XDG_DATA_HOME, XDG_DATA_DIRS
/// naming the fixture's system folder alone, and the fake browser on the PATH as
/// hopmark-fake-browser, the program the entries start.
class InstalledBrowsers {
public:
    explicit InstalledBrowsers(const TestEnvironment& env);
    InstalledBrowsers(const InstalledBrowsers&) = delete;
    InstalledBrowsers& operator=(const InstalledBrowsers&) = delete;

    /// The copy of home/applications, and the fixture's system folder.
    QString homeFolder() const;
    static QString systemFolder();

    /// The names the browsers are offered under, in their order, the default web browser
    /// first: those of the fixture, then any that Flatpak or Snap installed on this machine
    /// system-wide, which no test can keep out.
    static QStringList names();

    FakeBrowser browser;

private:
    QString m_home;
    Variable m_dataDirs;
    Variable m_path;
};
