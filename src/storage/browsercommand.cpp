// SPDX-License-Identifier: MIT
#include "browsercommand.h"

#include "desktopentry.h"
#include "error.h"

#include <optional>

namespace {

const QString urlCode = QStringLiteral("%u");
const QString percent = QStringLiteral("%%");

/// An Exec word with its field codes dealt with: the first code for a URL or file becomes
/// %u, unless `urlPlaced` says one came before; %% stays; every other code is removed, and
/// a word that held nothing but such codes is dropped. A percent sign at the end is taken
/// as itself.
std::optional<QString> normalized(const QString& word, bool& urlPlaced)
{
    QString text;
    bool removed = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != u'%') {
            text += word[i];
        } else if (i + 1 == word.size()) {
            text += percent;
        } else {
            const QChar code = word[++i];
            if (code == u'%') {
                text += percent;
            } else if (!urlPlaced && QStringLiteral("uUfF").contains(code)) {
                text += urlCode;
                urlPlaced = true;
            } else {
                removed = true;
            }
        }
    }
    if (text.isEmpty() && removed)
        return std::nullopt;
    return text;
}

/// A normalised word with %u as `url` and %% as a percent sign.
QString expanded(const QString& word, const QString& url, bool& urlPlaced)
{
    QString text;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != u'%' || i + 1 == word.size()) {
            text += word[i];
            continue;
        }
        const QChar code = word[++i];
        if (code == u'%') {
            text += u'%';
        } else if (code == u'u') {
            text += url;
            urlPlaced = true;
        }
    }
    return text;
}

/// A word in double quotes, as a command line form of the value holds it.
QString quoted(const QString& word)
{
    QString text = QStringLiteral("\"");
    for (const QChar c : word) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            text += u'\\';
        text += c;
    }
    return text + u'"';
}

} // namespace

BrowserCommand BrowserCommand::fromValue(const QString& value)
{
    if (!value.startsWith(u'"'))
        return {value, {}};
    const std::optional<QStringList> words = DesktopEntry::splitExec(value);
    if (!words)
        throw Error::standard(Error::InvalidArgument,
                              QStringLiteral("the Browser value is not a command line, a quote is not closed: ") +
                                  Error::quoted(value));
    return fromExec(*words);
}

BrowserCommand BrowserCommand::fromExec(const QStringList& words)
{
    BrowserCommand command;
    if (words.isEmpty())
        return command;
    // The program is the first word taken as it stands, its percent signs undone.
    bool programUrl = true;
    command.program = expanded(normalized(words.first(), programUrl).value_or(QString()), QString(), programUrl);
    bool urlPlaced = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (std::optional<QString> word = normalized(words[i], urlPlaced))
            command.arguments << *word;
    }
    // The URL goes last anyway: one command, one form.
    if (!command.arguments.isEmpty() && command.arguments.last() == urlCode)
        command.arguments.removeLast();
    return command;
}

QString BrowserCommand::value() const
{
    // The program alone says all when the URL is its only argument.
    if (!program.isEmpty() && !program.startsWith(u'"') && arguments.isEmpty())
        return program;
    QString program = this->program;
    QStringList words{quoted(program.replace(u'%', percent))};
    for (const QString& argument : arguments)
        words << (argument == urlCode ? urlCode : quoted(argument));
    return words.join(u' ');
}

QStringList BrowserCommand::argumentsFor(const QString& url) const
{
    QStringList words;
    bool urlPlaced = false;
    for (const QString& argument : arguments)
        words << expanded(argument, url, urlPlaced);
    if (!urlPlaced)
        words << url;
    return words;
}
