// SPDX-License-Identifier: MIT
#include "desktopentry.h"

#include "error.h"
#include "files.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace {

const QString entryGroup = QStringLiteral("[Desktop Entry]");

/// A tab and the line ends are the only control characters an entry's file may hold, and
/// they only between its lines and words.
bool holdsControlCharacters(QByteArrayView bytes, bool betweenLines = true)
{
    return std::any_of(bytes.begin(), bytes.end(), [betweenLines](char c) {
        const auto byte = static_cast<unsigned char>(c);
        if (betweenLines && (byte == '\t' || byte == '\n' || byte == '\r'))
            return false;
        return byte < 0x20 || byte == 0x7f;
    });
}

std::optional<QString> decoded(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

/// A value with the string escapes undone: \s \n \t \r \\, and \; in a list's item. Any other
/// backslash stays, for the Exec quoting to read.
QString unescaped(QStringView value, bool listItem = false)
{
    // The escaped characters, and at the same place what each stands for.
    const QStringView escaped = listItem ? u"sntr\\;" : u"sntr\\";
    const QStringView meant = u" \n\t\r\\;";
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype escape = value[i] == u'\\' && i + 1 < value.size() ? escaped.indexOf(value[i + 1]) : -1;
        text += escape >= 0 ? meant[escape] : value[i];
        i += escape >= 0 ? 1 : 0;
    }
    return text;
}

/// A list value's items: separated by ";", where "\;" is a semicolon inside an item (and "\\;"
/// a backslash at an item's end).
QStringList listItems(QStringView value)
{
    QStringList items;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] != u';') {
            if (value[i] == u'\\' && i + 1 < value.size())
                ++i; // an escaped character never ends an item
            continue;
        }
        if (i > start)
            items << unescaped(value.sliced(start, i - start), true);
        start = i + 1;
    }
    return items;
}

/// The group's keys with their raw values, the first of each kind; nothing when a line is
/// neither a key and value nor a comment, or the first group is another one.
std::optional<QHash<QString, QString>> entryKeys(const QString& text)
{
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (inGroup)
                break; // the group ends where the next one starts
            if (trimmed != entryGroup)
                return std::nullopt;
            inGroup = true;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals <= 0)
            return std::nullopt;
        const QString key = line.left(equals).trimmed().toString();
        if (key.isEmpty())
            return std::nullopt;
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed().toString());
    }
    if (!inGroup)
        return std::nullopt;
    return keys;
}

QString localized(const QHash<QString, QString>& keys, const QString& key, const QStringList& locales)
{
    for (const QString& locale : locales) {
        const auto found = keys.constFind(key + u'[' + locale + u']');
        if (found != keys.constEnd())
            return unescaped(*found);
    }
    return unescaped(keys.value(key));
}

bool isTrue(const QHash<QString, QString>& keys, const QString& key)
{
    return keys.value(key) == QLatin1String("true");
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(QByteArrayView bytes, const QStringList& locales)
{
    if (holdsControlCharacters(bytes))
        return std::nullopt;
    const std::optional<QString> text = decoded(bytes);
    if (!text)
        return std::nullopt;
    const std::optional<QHash<QString, QString>> keys = entryKeys(*text);
    if (!keys)
        return std::nullopt;
    DesktopEntry entry;
    entry.type = unescaped(keys->value(QStringLiteral("Type")));
    entry.name = localized(*keys, QStringLiteral("Name"), locales);
    entry.icon = localized(*keys, QStringLiteral("Icon"), locales);
    entry.exec = unescaped(keys->value(QStringLiteral("Exec")));
    entry.tryExec = unescaped(keys->value(QStringLiteral("TryExec")));
    entry.mimeTypes = listItems(keys->value(QStringLiteral("MimeType")));
    entry.hidden = isTrue(*keys, QStringLiteral("Hidden"));
    entry.noDisplay = isTrue(*keys, QStringLiteral("NoDisplay"));
    // An escaped line end or tab would reach the list's rows and the program's arguments.
    for (const QString* text : {&entry.name, &entry.icon, &entry.exec, &entry.tryExec}) {
        if (holdsControlCharacters(text->toUtf8(), false))
            return std::nullopt;
    }
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& path, const QStringList& locales, QByteArrayView needle)
{
    try {
        QFile file;
        Files::openRegular(file, path);
        bool more = false;
        const QByteArray bytes = Files::readHead(file, path, maxFileBytes, &more);
        if (more || (!needle.isEmpty() && !bytes.toLower().contains(needle)))
            return std::nullopt;
        return parse(bytes, locales);
    } catch (const Error&) {
        return std::nullopt;
    }
}

QStringList DesktopEntry::localeKeys(const QString& locale)
{
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding plays no part in the keys.
    QString rest = locale;
    QString modifier;
    if (const qsizetype at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.mid(at);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(u'.'); dot >= 0)
        rest.truncate(dot);
    if (rest.isEmpty() || rest == QLatin1String("C") || rest == QLatin1String("POSIX"))
        return {};
    const QString language = rest.section(u'_', 0, 0);
    QStringList keys;
    if (!modifier.isEmpty() && rest != language)
        keys << rest + modifier;
    if (rest != language)
        keys << rest;
    if (!modifier.isEmpty())
        keys << language + modifier;
    keys << language;
    return keys;
}

QStringList DesktopEntry::userLocaleKeys()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return localeKeys(value);
    }
    return {};
}

std::optional<QStringList> DesktopEntry::splitExec(const QString& exec)
{
    static const QString quotedEscapes = QStringLiteral("\"`$\\");
    QStringList words;
    QString word;
    bool inWord = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == u'\\' && i + 1 < exec.size() && quotedEscapes.contains(exec[i + 1]))
                word += exec[++i];
            else if (c == u'"')
                inQuotes = false;
            else
                word += c;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words << std::exchange(word, QString());
            inWord = false;
        } else if (c == u'"') {
            inQuotes = inWord = true;
        } else if (c == u'\\' && i + 1 < exec.size()) {
            // Reserved outside quotes; taken, as a shell would, for the character after it.
            word += exec[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (inWord)
        words << word;
    if (words.isEmpty())
        return std::nullopt;
    return words;
}
