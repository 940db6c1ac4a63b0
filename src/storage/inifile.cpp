// SPDX-License-Identifier: MIT
#include "inifile.h"

#include "inivalue.h"

#include <algorithm>

namespace {

constexpr QByteArrayView byteOrderMark("\xef\xbb\xbf");

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// One line of the text as QSettings takes it apart, by positions in the text.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;     // just after its last character
    qsizetype equals = -1; // the '=' that ends the key, -1 when there is none
};

/// The next line from `at`, moving `at` past it; false at the end. Blank lines and lines
/// starting with ';' are skipped. A line ends at a line break or at a ';' (the rest is a
/// comment), but not inside double quotes, and a backslash takes the character after it,
/// a line break too, into the line.
bool nextLine(QByteArrayView text, qsizetype& at, Line& line)
{
    const qsizetype size = text.size();
    bool quoted = false;
    line.equals = -1;
    qsizetype start = at;
    while (start < size && isBlank(text[start]))
        ++start;
    qsizetype i = start;
    while (i < size) {
        const char c = text[i++];
        if (c == '=') {
            if (!quoted && line.equals < 0)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = text[i++];
                // CR LF and LF CR are one line break.
                if (i < size && ((escaped == '\n' && text[i] == '\r') || (escaped == '\r' && text[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && text[i] != '\n' && text[i] != '\r')
                    ++i;
                while (i < size && isBlank(text[i]))
                    ++i;
                start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    at = i;
    line.start = start;
    line.end = i;
    return i > start;
}

/// Whether a line starting with '[' opens the root group: "[General]", in any case and with
/// blanks inside the brackets. "[%General]" is a group named General.
bool opensRoot(QByteArrayView line)
{
    qsizetype close = line.indexOf(']');
    if (close < 0)
        close = line.size();
    return line.first(close).sliced(1).trimmed().compare("general", Qt::CaseInsensitive) == 0;
}

/// A value line of the root group: where it is and the name its key stands for.
struct RootValue {
    Line line;
    QString name;
};

/// The root group's value lines of `text` (a byte-order mark left out), in the file's order,
/// and where the first [General] group's last line ends (-1 when there is no such group).
QList<RootValue> rootValues(QByteArrayView text, qsizetype& generalEnd)
{
    QList<RootValue> values;
    generalEnd = -1;
    bool inRoot = true;
    bool inFirstGeneral = false;
    qsizetype at = 0;
    Line line;
    while (nextLine(text, at, line)) {
        const QByteArrayView content = text.sliced(line.start, line.end - line.start);
        if (content.startsWith('[')) {
            inRoot = opensRoot(content);
            inFirstGeneral = inRoot && generalEnd < 0;
        } else if (inRoot && line.equals >= 0) {
            values.append({line, IniValue::unescapedKey(text.sliced(line.start, line.equals - line.start).trimmed())});
        }
        if (inFirstGeneral)
            generalEnd = line.end;
    }
    return values;
}

/// Where a line may go after the line ending at `end`: past the comment and the line break
/// that follow it.
qsizetype nextLineStart(QByteArrayView text, qsizetype end)
{
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    if (end < text.size() && text[end] == '\r')
        ++end;
    if (end < text.size() && text[end] == '\n')
        ++end;
    return end;
}

struct Edit {
    qsizetype from;
    qsizetype to;
    QByteArray bytes;
};

/// `text` with the edits made, their positions counted after `offset`.
QByteArray edited(const QByteArray& text, qsizetype offset, QList<Edit> edits)
{
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from > b.from; });
    QByteArray result = text;
    for (const Edit& edit : edits)
        result.replace(offset + edit.from, edit.to - edit.from, edit.bytes);
    return result;
}

bool holdsAll(const QByteArray& text, const QMap<QString, QVariant>& expected)
{
    const QMap<QString, QVariant> values = IniFile::generalValues(text);
    for (auto value = expected.cbegin(); value != expected.cend(); ++value) {
        if (values.value(value.key()) != value.value())
            return false;
    }
    return true;
}

} // namespace

namespace IniFile {

QMap<QString, QVariant> generalValues(const QByteArray& text)
{
    QByteArrayView body(text);
    if (body.startsWith(byteOrderMark))
        body = body.sliced(byteOrderMark.size());
    qsizetype headerEnd = 0;
    QMap<QString, QVariant> values;
    for (const RootValue& value : rootValues(body, headerEnd))
        values.insert(value.name,
                      IniValue::variant(body.sliced(value.line.equals + 1, value.line.end - value.line.equals - 1)));
    return values;
}

QByteArray withValues(const QByteArray& text, const Values& values)
{
    const qsizetype offset = text.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    const QByteArrayView body = QByteArrayView(text).sliced(offset);
    qsizetype generalEnd = -1;
    const QList<RootValue> lines = rootValues(body, generalEnd);

    QList<Edit> edits;
    QByteArray added;
    QMap<QString, QVariant> expected;
    // A name given twice takes its last value.
    for (auto value = values.crbegin(); value != values.crend(); ++value) {
        const QString& name = value->first;
        const QVariant& data = value->second;
        if (expected.contains(name))
            continue;
        expected.insert(name, data.toString());
        const QByteArray valueBytes = valueText(data.toString());
        // The last line of a name is the one that counts.
        const auto found =
            std::find_if(lines.rbegin(), lines.rend(), [&](const RootValue& v) { return v.name == name; });
        if (found != lines.rend())
            edits.append({found->line.equals + 1, found->line.end, valueBytes});
        else
            added.prepend(IniValue::escapedKey(name) + '=' + valueBytes + '\n');
    }
    if (added.isEmpty())
        return edited(text, offset, edits);
    if (generalEnd >= 0) {
        // At the end of the [General] group, unless its last line runs on to the end of the
        // file (an open quote, a backslash): the new lines would become part of it.
        const qsizetype at = nextLineStart(body, generalEnd);
        const QByteArray lineBreak = at == body.size() && !body.endsWith('\n') && !body.endsWith('\r') ? "\n" : "";
        const QByteArray result = edited(text, offset, edits + QList<Edit>{{at, at, lineBreak + added}});
        if (holdsAll(result, expected))
            return result;
    }
    // At the top nothing comes before the group to change how its lines are read.
    return edited(text, offset,
                  edits + QList<Edit>{{0, 0, "[General]\n" + added + (body.trimmed().isEmpty() ? "" : "\n")}});
}

QByteArray valueText(const QString& value)
{
    return IniValue::escaped(value);
}

} // namespace IniFile
