// SPDX-License-Identifier: MIT
#pragma once

#include "files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

/// The record format of link and book files: double-quoted fields separated by single
/// commas, the record ending in CR LF. Text is written as UTF-8.
namespace Records {

/// One record: every field quoted (also an empty one), commas between, CR LF at the end.
/// Fields are written as they stand; callers keep double quotes out of them.
QByteArray format(const QStringList& fields);

/// Writes `bytes` to `path` as a whole (Files::writeWhole): on failure the old file stays as
/// it was, no partial file is left, and the thrown Error names the file.
void writeFile(const QString& path, const QByteArray& bytes, Files::AtLink atLink);

/// Opens `path`, reads `count` fields with a Reader and closes the file again. Throws, naming
/// the file: Error::BadFileName for an empty name, Error::FileNotFound when it is missing,
/// Error::PathNotFound when its folder is missing, Error::PermissionDenied when it may not be
/// read, Error::PathFileAccess when it is no regular file (a folder, pipe or device), and the
/// Reader's errors.
QStringList readFile(const QString& path, int count);

/// Reads fields one at a time from an open device, never loading more than it needs.
///
/// - Leading blanks are skipped; so are empty lines (LF, CR or CR LF end a line). A comma
///   at the end of a line or of the file leaves one more, empty, field.
/// - A field starting with a double quote runs to the next double quote (or to the end
///   of the file when it has none); after it everything up to and including the next
///   comma or line end is skipped.
/// - Otherwise the field runs to the next comma or line end, surrounding blanks removed.
/// - NUL bytes are dropped.
/// - Bytes that are not valid UTF-8 are taken as Windows-1252.
/// - Reading when no field is left throws Error::InputPastEnd naming the file; a field
///   longer than maxFieldBytes throws Error::FieldTooLong, and so does reading on past
///   maxTotalBytes in all (blanks, line ends, NULs and skipped text count too), so no input
///   keeps it reading for long.
class Reader {
public:
    Reader(QIODevice& device, QString fileName);
    QString readField();

    static constexpr qsizetype maxFieldBytes = 1 << 20;
    /// Room for the ten longest fields of a book with their quotes, commas and line ends,
    /// and then some.
    static constexpr qint64 maxTotalBytes = 12 * maxFieldBytes;

private:
    bool fill();
    int peek();
    int next();
    void skipLineEnd(int c);
    bool skipToDelimiter();
    void append(QByteArray& field, char c) const;

    QIODevice& m_device;
    QString m_fileName;
    QByteArray m_chunk;
    qsizetype m_at = 0;
    qint64 m_total = 0;
    bool m_started = false;
    bool m_ended = false;
    bool m_skipPending = false;
    bool m_afterComma = false;
};

/// Decodes bytes as UTF-8 when they are valid UTF-8, as Windows-1252 otherwise.
QString decode(const QByteArray& bytes);

} // namespace Records
