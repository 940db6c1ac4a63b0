// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

/// A desktop entry file (freedesktop.org's Desktop Entry Specification), as far as choosing a
/// program to open web links needs it: the keys of its [Desktop Entry] group that say what the
/// program is called, how it is started and what it opens.
struct DesktopEntry {
    QString type;
    QString name; // in the user's language, where the entry has a translation for it
    QString icon; // an icon theme's name or an absolute path; empty for none
    QString exec; // with the string escapes (\s, \\, ...) undone; its quoting is splitExec()'s
    QString tryExec;
    QStringList mimeTypes;
    bool hidden = false;
    bool noDisplay = false;

    /// The largest file taken for an entry: a browser's entry with all its translations is a
    /// few dozen kB.
    static constexpr qint64 maxFileBytes = 1 << 20;

    /// Parses an entry's bytes; `locales` are the keys to look for translations under, best
    /// first (see localeKeys()). Nothing when they are no entry: not UTF-8, a control
    /// character other than a tab or a line end, a first group other than [Desktop Entry], or
    /// a line in it that is no key, value or comment.
    static std::optional<DesktopEntry> parse(QByteArrayView bytes, const QStringList& locales);

    /// Reads and parses the file `path`. Nothing when it is not a regular file (a pipe, a device
    /// or a symbolic link that loops is never opened), cannot be read, is larger than
    /// maxFileBytes or is no entry: a bad file is passed over, never waited for. Nothing
    /// either when it does not hold `needle` (lower case, found in any case), which spares the parse of an entry
    /// that could not be what is looked for.
    static std::optional<DesktopEntry> read(const QString& path, const QStringList& locales,
                                            QByteArrayView needle = {});

    /// The translation keys for the language `locale` names as LC_MESSAGES does
    /// ("de_AT.UTF-8@euro"), best first: de_AT@euro, de_AT, de@euro, de.
    static QStringList localeKeys(const QString& locale);
    /// The same for the user's language, from LC_ALL, LC_MESSAGES or LANG.
    static QStringList userLocaleKeys();

    /// The words of an Exec value: separated by blanks, each possibly in double quotes, inside
    /// which \" \` \$ and \\ stand for the character. Field codes (%u, ...) are left in the
    /// words. Nothing for a value that is not well formed (a quote never closed) or empty.
    static std::optional<QStringList> splitExec(const QString& exec);
};
