// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <exception>

/// The one error type of Hopmark. Storage and platform layers throw it; the command
/// handlers catch it at their top and decide by the number.
///
/// The numbers are stable: users quote them, and handlers test them.
class Error : public std::exception {
public:
    enum Number : qint32 {
        InvalidArgument = 5,     // "Invalid procedure call or argument"
        TypeMismatch = 13,       // "Type mismatch" (a stored value that is no number)
        FieldTooLong = 14,       // "Out of string space" (a record field over the reader's limit)
        LibraryNotLoaded = 48,   // "Error in loading DLL" (a library a command needs is missing)
        BadFileName = 52,        // "Bad file name or number" (a title that cannot be a link)
        FileNotFound = 53,       // "File not found"
        FileAlreadyExists = 58,  // "File already exists" (a title that is a link already, or a taken name)
        InputPastEnd = 62,       // "Input past end of file"
        PermissionDenied = 70,   // "Permission denied"
        PathFileAccess = 75,     // "Path/File access error"
        PathNotFound = 76,       // "Path not found" (a missing folder)
        KeyNotFound = 440,       // a settings key that does not exist
        ValueNotFound = 441,     // a named value missing from its key
        ProgramNotStarted = 442, // the browser program exists but could not be started
        ProgramFailed = 443,     // the browser program started, but ended at once with an error
        NotTrashed = 444,        // the desktop's trash cannot take a file that is to be deleted or replaced
        Cancelled = 32755,       // the user cancelled a file dialog
    };

    /// The description is shown as quoted() shows a text, with a longer limit: a message
    /// never carries a control character, an escape sequence or an invisible layout mark.
    Error(qint32 number, const QString& description);

    qint32 number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override;

    /// An error whose description is the number's standard text, then ": " and what it is
    /// about when that is given, such as "Key not found: \HKEY_LOCAL_MACHINE\SOFTWARE\X".
    static Error standard(qint32 number, const QString& detail = QString());
    /// The same for an error about a file: "File not found: /home/ann/links/Home".
    static Error forFile(qint32 number, const QString& path) { return standard(number, quoted(path)); }

    /// Outside text (a title, URL, path or value) as a message shows it: control characters
    /// as \t, \n, \r or \x1b, invisible layout marks (right-to-left overrides, zero-width
    /// characters) as \u202e, and a text longer than `limit` characters cut in the middle
    /// with an ellipsis, so its start and its end (a file's name) stay.
    static QString quoted(QStringView text, qsizetype limit = quotedLimit);
    /// The same for bytes meant as UTF-8: a byte that is not is shown as \xff.
    static QString quoted(QByteArrayView bytes, qsizetype limit = quotedLimit);
    /// The longest outside text a message quotes whole.
    static constexpr qsizetype quotedLimit = 200;

private:
    qint32 m_number;
    QString m_description;
    QByteArray m_what;
};
