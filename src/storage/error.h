// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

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
        BadFileName = 52,        // "Bad file name or number" (a title that cannot be a link)
        FileNotFound = 53,       // "File not found"
        FileExists = 58,         // "File already exists" (a name that is taken, never replaced)
        InputPastEnd = 62,       // "Input past end of file"
        PermissionDenied = 70,   // "Permission denied"
        PathFileAccess = 75,     // "Path/File access error"
        PathNotFound = 76,       // "Path not found" (a missing folder)
        KeyNotFound = 440,       // a settings key that does not exist
        ValueNotFound = 441,     // a named value missing from its key
        ProgramNotStarted = 442, // the browser program exists but could not be started
        Cancelled = 32755,       // the user cancelled a file dialog
    };

    Error(qint32 number, QString description);

    qint32 number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override;

    /// An error whose description is the number's standard text, then ": " and what it is
    /// about when that is given, such as "Key not found: \HKEY_LOCAL_MACHINE\SOFTWARE\X".
    static Error standard(qint32 number, const QString& detail = QString());
    /// The same for an error about a file: "File not found: /home/ann/links/Home".
    static Error forFile(qint32 number, const QString& path) { return standard(number, path); }

private:
    qint32 m_number;
    QString m_description;
    QByteArray m_what;
};
