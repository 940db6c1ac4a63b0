// SPDX-License-Identifier: MIT
#include "linkscli.h"

#include "bookmarks.h"
#include "books.h"
#include "error.h"
#include "launcher.h"
#include "links.h"
#include "settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <iterator>

namespace {

const QString program = QStringLiteral("hopmark-links");

struct Options {
    bool nulSeparated = false;
};

struct Command {
    const char* name;
    QStringList arguments; // their names, as the help shows them
    const char* description;
    int (*run)(const QStringList& arguments, const Options& options, QTextStream& out, QTextStream& err);
};

int list(const QStringList&, const Options& options, QTextStream& out, QTextStream&)
{
    const QChar end = options.nulSeparated ? QChar(0) : QChar(u'\n');
    for (const QString& title : Links::listLinks(linkFolderPath()))
        out << title << end;
    return LinksCli::Done;
}

int url(const QStringList& arguments, const Options&, QTextStream& out, QTextStream&)
{
    out << Links::readLinkUrl(linkFolderPath(), arguments[0]) << '\n';
    return LinksCli::Done;
}

int open(const QStringList& arguments, const Options&, QTextStream&, QTextStream&)
{
    // As a double click does it, and with its refusals; only a vanished link or browser,
    // which the list passes over, is reported here too: a script must learn of it.
    const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
    const SettingsKey settings = SettingsKey::open(Keys::Settings);
    const QString url = Links::readLinkUrl(linkFolderPath(setup), arguments[0]);
    Launcher::openUrl(readBrowser(settings), url);
    return LinksCli::Done;
}

int add(const QStringList& arguments, const Options&, QTextStream&, QTextStream&)
{
    Links::writeLink(linkFolderPath(), arguments[0], arguments[1]);
    return LinksCli::Done;
}

int import(const QStringList& arguments, const Options&, QTextStream& out, QTextStream& err)
{
    const QString& file = arguments[0];
    if (Bookmarks::isBookmarkFile(file)) {
        out << Bookmarks::importBookmarks(file, linkFolderPath()).text() << '\n';
        return LinksCli::Done;
    }
    if (Books::importBook(file) == Books::ImportOutcome::NotABook) {
        err << program << ": " << Error::quoted(file) << " is empty or not a valid book!\n";
        return LinksCli::Failed;
    }
    out << "Book imported: " << file << '\n';
    return LinksCli::Done;
}

int exportHtml(const QStringList& arguments, const Options&, QTextStream& out, QTextStream&)
{
    const int count = Bookmarks::exportLinks(linkFolderPath(), arguments[0]);
    out << count << (count == 1 ? " link" : " links") << " written to " << arguments[0] << '\n';
    return LinksCli::Done;
}

const Command commands[] = {
    {"list", {}, "print the titles, one a line, in the list's order", list},
    {"url", {QStringLiteral("TITLE")}, "print the link's URL", url},
    {"open", {QStringLiteral("TITLE")}, "open the link in the browser, as a double click does", open},
    {"add", {QStringLiteral("TITLE"), QStringLiteral("URL")}, "add a link (one of the same title is replaced)", add},
    {"import", {QStringLiteral("FILE")}, "bring in a book or a browser's bookmark file", import},
    {"export-html", {QStringLiteral("FILE")}, "write every link as a bookmark file for a browser", exportHtml},
};

QString synopsis(const Command& command)
{
    QStringList words{QString::fromLatin1(command.name)};
    return (words + command.arguments).join(QLatin1Char(' '));
}

QString description()
{
    QString text = QStringLiteral("Works on Hopmark's links without a window.\n\nCommands:\n");
    for (const Command& command : commands)
        text += QStringLiteral("  %1  %2\n").arg(synopsis(command), -20).arg(QLatin1String(command.description));
    text += QStringLiteral("\nPut -- before a title that starts with a dash.\n"
                           "Exit status: 0 done, 1 failed, 2 wrong command line.");
    return text;
}

int usage(QTextStream& err, const QString& problem)
{
    err << program << ": " << problem << "\nTry '" << program << " --help'.\n";
    return LinksCli::Usage;
}

const Command* find(const QString& name)
{
    const auto found = std::find_if(std::begin(commands), std::end(commands),
                                    [&name](const Command& command) { return name == QLatin1String(command.name); });
    return found == std::end(commands) ? nullptr : found;
}

} // namespace

int LinksCli::run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do, and its arguments."),
                                 QStringLiteral("command [arguments]"));
    const QCommandLineOption nul({QStringLiteral("0"), QStringLiteral("null")},
                                 QStringLiteral("list: end each title with a NUL character instead of a line end."));
    parser.addOption(nul);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    if (!parser.parse(arguments))
        return usage(err, parser.errorText());
    if (parser.isSet(help)) {
        out << parser.helpText();
        return Done;
    }
    if (parser.isSet(version)) {
        out << program << ' ' << QCoreApplication::applicationVersion() << '\n';
        return Done;
    }
    QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return usage(err, QStringLiteral("no command given"));
    const QString name = words.takeFirst();
    const Command* command = find(name);
    if (!command)
        return usage(err, QStringLiteral("unknown command: ") + Error::quoted(name));
    if (words.size() != command->arguments.size())
        return usage(err, QStringLiteral("usage: %1 %2").arg(program, synopsis(*command)));
    if (parser.isSet(nul) && command->run != list)
        return usage(err, QStringLiteral("-0 goes with list only"));

    try {
        return command->run(words, Options{parser.isSet(nul)}, out, err);
    } catch (const Error& error) {
        out.flush();
        err << program << ": Error " << error.number() << ": " << error.description() << '\n';
        return Failed;
    }
}
