// SPDX-License-Identifier: MIT
#include "inifile.h"

#include <QStringList>

namespace {

bool isGeneral(QByteArrayView line)
{
    return line.trimmed().compare("[General]", Qt::CaseInsensitive) == 0;
}

bool isGroup(QByteArrayView line)
{
    return line.trimmed().startsWith('[');
}

bool isComment(QByteArrayView line)
{
    const QByteArrayView trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#');
}

/// The lines of the text, each without its line end (LF, CR LF or CR).
QList<QByteArray> linesOf(const QByteArray& text)
{
    QByteArray normal = text;
    normal.replace("\r\n", "\n");
    normal.replace('\r', '\n');
    QList<QByteArray> lines = normal.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString keyOf(QByteArrayView line)
{
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QString() : QString::fromUtf8(line.first(equals).trimmed());
}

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

/// The character of a backslash escape starting at `at` (just after the backslash);
/// moves `at` past it.
char32_t unescaped(QByteArrayView text, qsizetype& at)
{
    const char c = text[at++];
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case 'x': {
        char32_t code = 0;
        while (at < text.size() && hexValue(text[at]) >= 0)
            code = code * 16 + char32_t(hexValue(text[at++]));
        return code;
    }
    default:
        if (c >= '0' && c <= '7') {
            char32_t code = char32_t(c - '0');
            while (at < text.size() && text[at] >= '0' && text[at] <= '7')
                code = code * 8 + char32_t(text[at++] - '0');
            return code;
        }
        return char32_t(static_cast<unsigned char>(c)); // \" \\ \' \? and the like
    }
}

/// A piece of a value: the bytes gathered so far are UTF-8, escapes add code points.
void appendCode(QByteArray& bytes, char32_t code)
{
    bytes += QString::fromUcs4(&code, 1).toUtf8();
}

/// As QSettings takes a value apart: quotes keep commas and blanks, a comma outside them
/// separates list items, blanks around unquoted text go.
QStringList unescapedList(QByteArrayView text)
{
    QStringList items;
    QByteArray item;
    qsizetype keep = 0; // bytes of `item` that trailing-blank trimming must not cut into
    bool quoted = false;
    qsizetype at = 0;
    const auto finish = [&] {
        qsizetype end = item.size();
        while (end > keep && (item[end - 1] == ' ' || item[end - 1] == '\t'))
            --end;
        items.append(QString::fromUtf8(item.first(end)));
        item.clear();
        keep = 0;
    };
    while (at < text.size()) {
        const char c = text[at++];
        if (!quoted && item.size() == keep && (c == ' ' || c == '\t') && item.isEmpty())
            continue; // leading blanks
        if (c == '"') {
            quoted = !quoted;
            keep = item.size();
        } else if (c == '\\' && at < text.size()) {
            appendCode(item, unescaped(text, at));
            keep = item.size();
        } else if (c == ',' && !quoted) {
            finish();
        } else {
            item += c;
            if (quoted)
                keep = item.size();
        }
    }
    finish();
    return items;
}

/// QSettings' marks for texts starting with '@': "@@x" is "@x", "@String(x)" is "x".
QString unmarked(const QString& text)
{
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (text.startsWith(QLatin1String("@String(")) && text.endsWith(u')'))
        return text.mid(8, text.size() - 9);
    return text;
}

QVariant valueOf(QByteArrayView line)
{
    QStringList items = unescapedList(line.sliced(line.indexOf('=') + 1));
    for (QString& item : items)
        item = unmarked(item);
    if (items.size() == 1)
        return items.constFirst();
    return items;
}

QByteArray lineOf(const QString& name, const QVariant& value)
{
    return name.toUtf8() + '=' + IniFile::valueText(value.toString());
}

} // namespace

namespace IniFile {

QMap<QString, QVariant> generalValues(const QByteArray& text)
{
    QMap<QString, QVariant> values;
    bool inGeneral = true;
    for (const QByteArray& line : linesOf(text)) {
        if (isGroup(line)) {
            inGeneral = isGeneral(line);
            continue;
        }
        const QString key = keyOf(line);
        if (inGeneral && !isComment(line) && !key.isEmpty())
            values.insert(key, valueOf(line));
    }
    return values;
}

QByteArray withValues(const QByteArray& text, const Values& values)
{
    QList<QByteArray> lines = linesOf(text);
    QList<bool> written(values.size(), false);
    qsizetype groupEnd = -1; // where a missing value goes: after the group's last value
    bool inGeneral = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isGroup(lines[i])) {
            inGeneral = isGeneral(lines[i]);
            if (inGeneral)
                groupEnd = i + 1;
            continue;
        }
        if (!inGeneral || isComment(lines[i]))
            continue;
        groupEnd = i + 1;
        const QString key = keyOf(lines[i]);
        for (qsizetype v = 0; v < values.size(); ++v) {
            if (values[v].first == key) {
                lines[i] = lineOf(key, values[v].second);
                written[v] = true;
            }
        }
    }
    if (groupEnd < 0) {
        lines.prepend("[General]");
        groupEnd = 1;
        // A group of its own, apart from what follows.
        if (lines.size() > 1)
            lines.insert(1, QByteArray());
    }
    for (qsizetype v = values.size() - 1; v >= 0; --v) {
        if (!written[v])
            lines.insert(groupEnd, lineOf(values[v].first, values[v].second));
    }
    return lines.join('\n') + '\n';
}

QByteArray valueText(const QString& value)
{
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QByteArray out;
    bool needsQuotes = false;
    bool escapeNextIfHex = false; // a hex digit right after \x.. would be read as part of it
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeNextIfHex && c < 0x80 && hexValue(char(c)) >= 0) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfHex = false;
        static constexpr char named[] = "0......abtnvfr";
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == 0) {
            out += "\\0";
            escapeNextIfHex = true;
        } else if (c >= 7 && c <= 13) {
            out += '\\';
            out += named[c];
        } else if (c <= 0x1F) {
            out += "\\x" + QByteArray::number(c, 16);
            escapeNextIfHex = true;
        } else {
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            out += QStringView(text).sliced(i, length).toUtf8();
            i += length - 1;
        }
    }
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        return '"' + out + '"';
    return out;
}

} // namespace IniFile
