// SPDX-License-Identifier: MIT
#include "inivalue.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringList>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int octValue(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

/// The character a backslash and `c` stand for, 0 when `c` names none.
char namedEscape(char c)
{
    static constexpr char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                        {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    for (const auto& code : codes) {
        if (c == code[0])
            return code[1];
    }
    return 0;
}

/// Takes a value apart as QSettings does, into one text or a list of them. Each item loses
/// the blanks around it, except inside quotes and those an escape made; the bytes between
/// escapes are UTF-8, decoded as one stream (so an escape inside a character's bytes comes
/// before the character).
class Unescaper {
public:
    explicit Unescaper(QByteArrayView text) : m_text(text) {}

    /// Whether the value is a list; the text or the list is then in text() or list().
    bool run()
    {
        skipBlanks();
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '\\') {
                if (!escape())
                    return finish(false);
            } else if (c == '"') {
                ++m_at;
                m_quoted = true;
                m_inQuotes = !m_inQuotes;
                if (!m_inQuotes)
                    skipBlanks();
            } else if (c == ',' && !m_inQuotes) {
                ++m_at;
                endItem();
                skipBlanks();
            } else {
                plainBytes();
            }
        }
        return finish(true);
    }

    const QString& text() const { return m_item; }
    const QStringList& list() const { return m_list; }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
            ++m_at;
        m_keep = m_item.size();
    }

    void chop()
    {
        qsizetype end = m_item.size();
        while (end > m_keep && (m_item[end - 1] == u' ' || m_item[end - 1] == u'\t'))
            --end;
        m_item.truncate(end);
    }

    void endItem()
    {
        if (!m_quoted)
            chop();
        m_isList = true;
        m_list.append(m_item);
        m_item.clear();
        m_quoted = false;
    }

    /// The escape at m_at; false when the value ends inside it.
    bool escape()
    {
        if (++m_at >= m_text.size())
            return false;
        const char c = m_text[m_at++];
        if (const char code = namedEscape(c)) {
            m_item += QLatin1Char(code);
        } else if (c == 'x') {
            if (m_at >= m_text.size())
                return false;
            if (hexValue(m_text[m_at]) >= 0)
                return number(16, hexValue);
        } else if (octValue(c) >= 0) {
            --m_at;
            return number(8, octValue);
        } else if (c == '\n' || c == '\r') {
            // A continued line: the line break, CR LF or LF CR too, is left out.
            if (m_at < m_text.size() && (m_text[m_at] == '\n' || m_text[m_at] == '\r') && m_text[m_at] != c)
                ++m_at;
        }
        // Any other character after a backslash is left out.
        m_keep = m_item.size();
        return true;
    }

    /// A character given by its code's digits from m_at, kept within 16 bits.
    bool number(int base, int (*digit)(char))
    {
        char16_t code = 0;
        while (m_at < m_text.size() && digit(m_text[m_at]) >= 0)
            code = char16_t(code * base + digit(m_text[m_at++]));
        m_item += QChar(code);
        m_keep = m_item.size();
        return m_at < m_text.size();
    }

    void plainBytes()
    {
        qsizetype end = m_at + 1;
        while (end < m_text.size() && m_text[end] != '\\' && m_text[end] != '"' && m_text[end] != ',')
            ++end;
        m_item += m_utf8(m_text.sliced(m_at, end - m_at));
        m_at = end;
    }

    bool finish(bool chopping)
    {
        if (chopping && !m_quoted)
            chop();
        if (m_isList)
            m_list.append(m_item);
        return m_isList;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
    QString m_item;
    QStringList m_list;
    qsizetype m_keep = 0; // blanks before this position in m_item are never chopped
    bool m_inQuotes = false;
    bool m_quoted = false; // the current item had quotes
    bool m_isList = false;
    QStringDecoder m_utf8{QStringDecoder::Utf8};
};

/// The numbers inside "@Rect(1 2 3 4)": split at blanks, each ')' ends one.
QStringList arguments(const QString& text, qsizetype open)
{
    QStringList result;
    QString item;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u')') {
            result.append(item);
        } else if (c == u' ') {
            result.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return result;
}

/// Qt's own binary form of a value, as QSettings writes it for types it has no text for.
QVariant streamed(const QString& text, qsizetype offset, QDataStream::Version version)
{
    QByteArray bytes = QStringView(text).sliced(offset).toLatin1();
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    stream.setVersion(version);
    QVariant result;
    stream >> result;
    return result;
}

/// What a text with QSettings' marks stands for.
QVariant marked(const QString& text)
{
    if (!text.startsWith(u'@'))
        return text;
    if (text.endsWith(u')')) {
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return QStringView(text).sliced(11).chopped(1).toLatin1();
        if (text.startsWith(QLatin1String("@String(")))
            return QStringView(text).sliced(8).chopped(1).toString();
        if (text.startsWith(QLatin1String("@Variant(")))
            return streamed(text, 9, QDataStream::Qt_4_0);
        if (text.startsWith(QLatin1String("@DateTime(")))
            return streamed(text, 10, QDataStream::Qt_5_6);
        if (text.startsWith(QLatin1String("@Rect("))) {
            const QStringList a = arguments(text, 5);
            if (a.size() == 4)
                return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        } else if (text.startsWith(QLatin1String("@Size("))) {
            const QStringList a = arguments(text, 5);
            if (a.size() == 2)
                return QSize(a[0].toInt(), a[1].toInt());
        } else if (text.startsWith(QLatin1String("@Point("))) {
            const QStringList a = arguments(text, 6);
            if (a.size() == 2)
                return QPoint(a[0].toInt(), a[1].toInt());
        } else if (text == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    if (text.startsWith(QLatin1String("@@")))
        return text.sliced(1);
    return text;
}

/// A list's items: texts, with "@@" read as "@", unless one has another mark; then each
/// item is read for its mark.
QVariant markedList(const QStringList& items)
{
    QStringList texts = items;
    for (QString& text : texts) {
        if (!text.startsWith(u'@'))
            continue;
        if (text.size() < 2 || text[1] != u'@') {
            QVariantList variants;
            for (const QString& item : items)
                variants.append(marked(item));
            return variants;
        }
        text.remove(0, 1);
    }
    return texts;
}

bool isHexDigit(char16_t c)
{
    return c < 0x80 && hexValue(char(c)) >= 0;
}

} // namespace

namespace IniValue {

QString unescapedKey(QByteArrayView key)
{
    const QString decoded = QString::fromUtf8(key);
    const qsizetype size = decoded.size();
    QString result;
    result.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == size - 1) {
            result += c;
            ++i;
            continue;
        }
        const int digits = decoded[i + 1] == u'U' ? 4 : 2;
        const qsizetype first = i + 1 + (digits == 4 ? 1 : 0);
        bool ok = false;
        const ushort code = first + digits > size ? 0 : QStringView(decoded).sliced(first, digits).toUShort(&ok, 16);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

QByteArray escapedKey(const QString& name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray key;
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            key += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                   c == u'-' || c == u'.') {
            key += char(c);
        } else if (c <= 0xFF) {
            key += '%';
            key += hex[c >> 4];
            key += hex[c & 15];
        } else {
            key += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                key += hex[(c >> shift) & 15];
        }
    }
    return key;
}

QVariant variant(QByteArrayView text)
{
    Unescaper unescaper(text);
    if (unescaper.run())
        return markedList(unescaper.list());
    return marked(unescaper.text());
}

QByteArray escaped(const QString& value)
{
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QByteArray out;
    bool needsQuotes = false;
    bool escapeNextIfHex = false; // a hex digit right after \x.. would be read as part of it
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeNextIfHex && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfHex = false;
        static constexpr char named[] = "0......abtnvfr";
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == 0) {
            out += "\\0";
            escapeNextIfHex = true;
        } else if (c >= 7 && c <= 13) {
            out += '\\';
            out += named[c];
        } else if (c <= 0x1F || (text[i].isSurrogate() && !pair)) {
            // A surrogate without its other half has no UTF-8; its code reads back as it is.
            out += "\\x" + QByteArray::number(c, 16);
            escapeNextIfHex = true;
        } else {
            out += QStringView(text).sliced(i, pair ? 2 : 1).toUtf8();
            i += pair ? 1 : 0;
        }
    }
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        return '"' + out + '"';
    return out;
}

} // namespace IniValue
