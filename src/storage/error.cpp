// SPDX-License-Identifier: MIT
#include "error.h"

#include <QList>

#include <algorithm>

namespace {

/// A longer limit for a whole description, which may quote a few texts at their own limit.
constexpr qsizetype descriptionLimit = 1000;

/// One character of an outside text, or a byte that is no part of a UTF-8 character.
struct Piece {
    // The character's code point, or the byte's own value when isByte is set; a piece is what
    // `limit` counts, so the cut never splits a character.
    char32_t code;
    bool isByte;
};

// Joins each surrogate pair into one piece, so an emoji counts as one character against `limit`
// rather than two UTF-16 units.
QList<Piece> piecesOf(QStringView text)
{
    QList<Piece> pieces;
    pieces.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            pieces.append({QChar::surrogateToUcs4(text[i], text[i + 1]), false});
            ++i;
        } else {
            pieces.append({text[i].unicode(), false}); // a lone surrogate is shown escaped
        }
    }
    return pieces;
}

/// The length of the UTF-8 character at `at` and its code; 0 when the bytes there are none.
int utf8At(QByteArrayView bytes, qsizetype at, char32_t& code)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t least = 0;
    if (lead < 0x80)
        return code = lead, 1;
    // Leads 0x80 to 0xC1 and 0xF5 up are never valid: 0xC0 and 0xC1 could only start an overlong
    // form, and 0xF5 up would go past 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07, least = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the bytes is no character; each of its bytes is then shown
    // on its own.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // `least` turns away overlong forms: E0 80 80 decodes to 0, below 0x800, so it gives 0. ED A0
    // 80 decodes to 0xD800, a surrogate, and is refused as well.
    return code < least || code > 0x10FFFF || surrogate ? 0 : length;
}

QList<Piece> piecesOf(QByteArrayView bytes)
{
    QList<Piece> pieces;
    pieces.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t code = 0;
        const int length = utf8At(bytes, at, code);
        // A bad byte becomes a piece of its own, and decoding goes on at the next byte, so FF 41
        // shows as \xff then A.
        if (length == 0) {
            pieces.append({static_cast<unsigned char>(bytes[at]), true});
            ++at;
        } else {
            pieces.append({code, false});
            at += length;
        }
    }
    return pieces;
}

/// Characters that would act on a terminal or a box instead of showing: controls, and the
/// marks that change the layout unseen (direction overrides, zero-width characters, line
/// and paragraph separators, halves of surrogate pairs).
bool isHidden(char32_t code)
{
    // C0 controls, DEL, the C1 controls 0x80 to 0x9F, and surrogate code points, which only a lone
    // surrogate from a QString can bring here.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code <= 0xDFFF))
        return true;
    switch (QChar::category(code)) {
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

void appendShown(QString& out, const Piece& piece)
{
    const char32_t code = piece.code;
    if (!piece.isByte && code == '\t')
        out += QLatin1String("\\t");
    else if (!piece.isByte && code == '\n')
        out += QLatin1String("\\n");
    else if (!piece.isByte && code == '\r')
        out += QLatin1String("\\r");
    else if (piece.isByte || (code < 0xA0 && isHidden(code)))
        out += QStringLiteral("\\x%1").arg(uint(code), 2, 16, QLatin1Char('0'));
    else if (isHidden(code))
        out += QStringLiteral("\\u%1").arg(uint(code), 4, 16, QLatin1Char('0'));
    else
        out += QStringView(QChar::fromUcs4(code));
}

QString shown(const QList<Piece>& pieces, qsizetype limit)
{
    QString out;
    if (pieces.size() <= limit) {
        for (const Piece& piece : pieces)
            appendShown(out, piece);
        return out;
    }
    // With the default limit of 200, head is 133 and tail is 66, which with the ellipsis makes 200
    // pieces. A limit of 1 or 0 still keeps one piece, with no tail. Escapes can make the output
    // longer than `limit`.
    const qsizetype head = std::max<qsizetype>(limit * 2 / 3, 1);
    const qsizetype tail = std::max<qsizetype>(limit - head - 1, 0);
    for (qsizetype i = 0; i < head; ++i)
        appendShown(out, pieces[i]);
    out += QChar(0x2026); // …
    for (qsizetype i = pieces.size() - tail; i < pieces.size(); ++i)
        appendShown(out, pieces[i]);
    return out;
}

QString standardText(qint32 number)
{
    switch (number) {
    case Error::InvalidArgument:
        return QStringLiteral("Invalid procedure call or argument");
    case Error::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case Error::FieldTooLong:
        return QStringLiteral("Out of string space");
    case Error::LibraryNotLoaded:
        return QStringLiteral("Error in loading DLL");
    case Error::BadFileName:
        return QStringLiteral("Bad file name or number");
    case Error::FileNotFound:
        return QStringLiteral("File not found");
    case Error::FileAlreadyExists:
        return QStringLiteral("File already exists");
    case Error::InputPastEnd:
        return QStringLiteral("Input past end of file");
    case Error::PermissionDenied:
        return QStringLiteral("Permission denied");
    case Error::PathFileAccess:
        return QStringLiteral("Path/File access error");
    case Error::PathNotFound:
        return QStringLiteral("Path not found");
    case Error::KeyNotFound:
        return QStringLiteral("Key not found");
    case Error::ValueNotFound:
        return QStringLiteral("Value not found");
    case Error::ProgramNotStarted:
        return QStringLiteral("Program could not be started");
    case Error::ProgramFailed:
        return QStringLiteral("Program failed");
    case Error::NotTrashed:
        return QStringLiteral("Cannot move to the trash");
    case Error::Cancelled:
        return QStringLiteral("Cancel was selected");
    default:
        // A number without a text of its own, such as a caller's, is described only as "Error".
        return QStringLiteral("Error");
    }
}

} // namespace

// m_what is built from m_description, which is sound only because the header declares
// m_description before m_what. The whole description is quoted again here, so texts appended by
// callers are escaped too.
Error::Error(qint32 number, const QString& description)
    : m_number(number), m_description(quoted(description, descriptionLimit)), m_what(m_description.toUtf8())
{}

QString Error::quoted(QStringView text, qsizetype limit)
{
    return shown(piecesOf(text), limit);
}

QString Error::quoted(QByteArrayView bytes, qsizetype limit)
{
    return shown(piecesOf(bytes), limit);
}

const char* Error::what() const noexcept
{
    return m_what.constData();
}

Error Error::standard(qint32 number, const QString& detail)
{
    if (detail.isEmpty())
        return Error(number, standardText(number));
    // The detail is not quoted on its own here, only as part of the whole description, at the
    // 1000-character limit.
    return Error(number, standardText(number) + QStringLiteral(": ") + detail);
}
