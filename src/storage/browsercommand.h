// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// What the Browser value holds: the program that opens a link, its fixed arguments, and where
/// the URL goes among them. The program is started with the URL as one argument of its own and
/// never through a shell.
///
/// The value has two forms:
/// - A program, taken whole, blanks and all: a path, or a name looked up on the PATH. The URL
///   is its one argument. This is what a file dialog's choice or a hand-typed path gives.
/// - A command line, starting with a double quote: words as in a desktop entry's Exec key,
///   each in double quotes (inside which \" \` \$ and \\ stand for the character), separated
///   by blanks; the word %u stands for the URL and %% for a percent sign inside a word. The
///   URL goes last when no word holds %u. Only a program with fixed arguments, or one that
///   takes the URL elsewhere than last, needs it:
///   "/usr/bin/flatpak" "run" "org.mozilla.firefox" %u
struct BrowserCommand {
    QString program;
    /// The words after the program, each with %u for the URL and %% for a percent sign.
    QStringList arguments;

    /// The command a Browser value stands for. Throws Error::InvalidArgument, quoting the
    /// value, for a command line that is not well formed (a quote never closed).
    static BrowserCommand fromValue(const QString& value);
    /// The command a desktop entry's Exec words (DesktopEntry::splitExec()) stand for: field
    /// codes are removed, and the URL goes in place of the first of %u, %U, %f and %F.
    static BrowserCommand fromExec(const QStringList& words);

    /// The Browser value of the command: the program alone where that says all, else the
    /// command line.
    QString value() const;
    /// The arguments the program is started with to open `url`.
    QStringList argumentsFor(const QString& url) const;

    bool operator==(const BrowserCommand& other) const = default;
};
