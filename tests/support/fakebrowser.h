// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// The tests' fake browser (fakebrowser.sh), the same the end-to-end scripts use, put at a
/// path of the test's choosing. Started, it writes down how, and ends.
class FakeBrowser {
public:
    /// Puts the fake browser at `path` (making its folder), runnable by its owner alone. It
    /// keeps running for `seconds` after it has written down its start (a browser that stays
    /// open), then ends with `exitStatus` (xdg-open ends with 3 when no browser is set up).
    explicit FakeBrowser(const QString& path, int exitStatus = 0, int seconds = 0);

    const QString& path() const { return m_path; }

    /// How it was started, as it wrote it down.
    struct Start {
        QString program; // the path it was started as
        QStringList arguments;
        QString pid;
        QString session;
        QString input; // what its standard input is
    };
    /// Whether it was started since it was put there, or since forget().
    bool started() const;
    /// The last start; empty when there was none.
    Start lastStart() const;
    /// Forgets the last start, so that started() waits for the next.
    void forget() const;

    /// The environment variable that names a folder where every start of any fake browser
    /// also leaves its record (see fakebrowser.sh).
    static constexpr const char* logVariable = "FAKE_BROWSER_LOG";
    /// A record as a start wrote it; empty when there is none or it is not whole.
    static Start readRecord(const QString& path);

private:
    QString record() const { return m_path + QStringLiteral(".argv"); }
    QString m_path;
};
