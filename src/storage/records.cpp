// SPDX-License-Identifier: MIT
#include "records.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

namespace {

// Bytes asked of the device per read; the total limit in fill() is checked once per chunk.
constexpr qsizetype chunkSize = 16 * 1024;

bool isBlank(int c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(int c)
{
    return c == '\r' || c == '\n';
}

/// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned bytes keep
/// their C1 code points, as Windows itself maps them.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(const QByteArray& bytes)
{
    // One UTF-16 unit per byte, since every byte maps to exactly one code point below 0x10000.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        // Unsigned, so bytes from 0x80 compare as large; 0x93 takes entry 0x13 of the table, while
        // bytes below 0x80 or from 0xA0 keep their own value.
        const auto c = static_cast<unsigned char>(byte);
        *out++ = (c >= 0x80 && c < 0xA0) ? QChar(windows1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

} // namespace

namespace Records {

// For {"a", ""} this gives "a","" then CR LF; an empty list gives CR LF alone.
QByteArray format(const QStringList& fields)
{
    QByteArray record;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += ',';
        record += '"';
        record += fields[i].toUtf8();
        record += '"';
    }
    record += "\r\n";
    return record;
}

void writeFile(const QString& path, const QByteArray& bytes, Files::AtLink atLink)
{
    if (path.isEmpty())
        throw Error::standard(Error::BadFileName, QStringLiteral("the file name is empty"));
    Files::writeWhole(path, bytes, atLink);
}

QStringList readFile(const QString& path, int count)
{
    if (path.isEmpty())
        throw Error::standard(Error::BadFileName, QStringLiteral("the file name is empty"));
    // The file closes when this QFile goes out of scope, after the last field or on a throw.
    QFile file;
    Files::openRegular(file, path);
    // The name is only for messages, so it is shown in the platform's own spelling.
    Reader reader(file, QDir::toNativeSeparators(path));
    QStringList fields;
    fields.reserve(count);
    for (int i = 0; i < count; ++i)
        fields.append(reader.readField());
    return fields;
}

Reader::Reader(QIODevice& device, QString fileName) : m_device(device), m_fileName(std::move(fileName)) {}

bool Reader::fill()
{
    // Unread bytes remain in the current chunk.
    if (m_at < m_chunk.size())
        return true;
    // Once a read has returned nothing, the device is never read again.
    if (m_ended)
        return false;
    m_chunk.resize(chunkSize);
    // Checked before each read, so the total can pass maxTotalBytes by up to one chunk before this
    // throws.
    if (m_total >= maxTotalBytes)
        throw Error::standard(Error::FieldTooLong,
                              QStringLiteral("more than %1 bytes read from %2").arg(maxTotalBytes).arg(m_fileName));
    const qint64 got = m_device.read(m_chunk.data(), chunkSize);
    if (got < 0)
        throw Error::forFile(Error::PathFileAccess, m_fileName);
    m_total += got;
    m_chunk.resize(got);
    m_at = 0;
    if (got == 0) {
        m_ended = true;
        return false;
    }
    if (!m_started) {
        m_started = true;
        // A byte order mark some editors put first is not part of the first field.
        if (m_chunk.startsWith("\xEF\xBB\xBF"))
            m_at = 3;
    }
    // A first chunk holding only the byte order mark is used up already, so the next chunk is read
    // at once.
    return m_at < m_chunk.size() || fill();
}

int Reader::peek()
{
    // Gives 0..255 for a byte and -1 at the end, without consuming it.
    while (fill()) {
        const char c = m_chunk.at(m_at);
        if (c != '\0')
            return static_cast<unsigned char>(c);
        ++m_at; // NUL bytes are dropped wherever they stand
    }
    return -1;
}

int Reader::next()
{
    const int c = peek();
    if (c >= 0)
        ++m_at;
    return c;
}

void Reader::skipLineEnd(int c)
{
    // The CR is consumed already; a following LF belongs to the same line end.
    if (c == '\r' && peek() == '\n')
        ++m_at;
}

// True after a comma, so the caller knows one more field follows even if it is empty; false at a
// line end or at the end of the input.
bool Reader::skipToDelimiter()
{
    for (int c = next(); c >= 0; c = next()) {
        if (c == ',')
            return true;
        if (isLineEnd(c)) {
            skipLineEnd(c);
            return false;
        }
    }
    return false;
}

void Reader::append(QByteArray& field, char c) const
{
    // Checked before adding, so a field holds at most maxFieldBytes bytes.
    if (field.size() >= maxFieldBytes)
        throw Error::standard(Error::FieldTooLong,
                              QStringLiteral("a field longer than %1 bytes in %2").arg(maxFieldBytes).arg(m_fileName));
    field += c;
}

QString Reader::readField()
{
    // What follows a quoted field is skipped only when the next field is wanted, so reading
    // the one field of a link stops at its closing quote.
    if (m_skipPending) {
        m_skipPending = false;
        m_afterComma = skipToDelimiter();
    }

    int c = peek();
    while (c >= 0 && isBlank(c)) {
        ++m_at;
        c = peek();
    }
    // A comma followed by the line's end leaves one more, empty, field.
    if (m_afterComma && (c < 0 || isLineEnd(c))) {
        m_afterComma = false;
        if (c >= 0) {
            ++m_at;
            skipLineEnd(c);
        }
        return QString();
    }
    // Empty lines are skipped only after the check above, so "a,\n\nb" gives "a", "", then "b".
    while (c >= 0 && (isBlank(c) || isLineEnd(c))) {
        ++m_at;
        if (isLineEnd(c))
            skipLineEnd(c);
        c = peek();
    }
    if (c < 0)
        throw Error::forFile(Error::InputPastEnd, m_fileName);

    QByteArray field;
    m_afterComma = false;
    if (c == '"') {
        ++m_at;
        // Quotes have no escape: in "a""b" the field is a and the rest up to the comma or line end
        // is skipped later.
        for (c = next(); c >= 0 && c != '"'; c = next())
            append(field, char(c));
        // Without a closing quote the input has ended and nothing is left to skip.
        m_skipPending = c == '"';
        return decode(field);
    }

    for (c = next(); c >= 0; c = next()) {
        if (c == ',') {
            m_afterComma = true;
            break;
        }
        if (isLineEnd(c)) {
            skipLineEnd(c);
            break;
        }
        append(field, char(c));
    }
    // Blanks are trimmed from the bytes before decoding; blanks inside the field stay.
    qsizetype end = field.size();
    while (end > 0 && isBlank(field[end - 1]))
        --end;
    field.truncate(end);
    return decode(field);
}

QString decode(const QByteArray& bytes)
{
    // One invalid sequence anywhere makes the whole field Windows-1252, even the parts that were
    // valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

} // namespace Records
