// SPDX-License-Identifier: MIT
#include "linkscli.h"

#include "bookmarks.h"
#include "books.h"
#include "error.h"
#include "files.h"
#include "launcher.h"
#include "links.h"
#include "linkscli_browser.h"
#include "records.h"
#include "settings.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

const QString program = QStringLiteral("hopmark-links");

struct Options {
    bool nulSeparated = false;
    bool replace = false;
    std::optional<QString> browser; // --set
    bool noTrash = false;
};

/// What a replace does with a link the trash cannot take: true to delete it for good.
Links::ForGood forGood(const Options& options)
{
    return [noTrash = options.noTrash](const Error&) { return noTrash; };
}

/// The file name that stands for standard input or output, as for every Unix tool.
const QString standardStream = QStringLiteral("-");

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
    // A link another program wrote can hold a line end or an escape sequence: never raw on
    // a terminal.
    out << Links::textUrl(Links::readLinkUrl(linkFolderPath(), arguments[0])) << '\n';
    return LinksCli::Done;
}

int open(const QStringList& arguments, const Options&, QTextStream&, QTextStream& err)
{
    // As a double click does it, and with its refusals; only a vanished link or browser,
    // which the list passes over, is reported here too: a script must learn of it.
    const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
    const SettingsKey settings = SettingsKey::open(Keys::Settings);
    const QString url = Links::readLinkUrl(linkFolderPath(setup), arguments[0]);
    // A browser that fails at once is reported as the list reports it, after as long a wait.
    std::optional<Error> failure;
    bool decided = false;
    QEventLoop loop;
    try {
        Launcher::openUrl(readBrowser(settings), url, &loop, [&](const std::optional<Error>& verdict) {
            failure = verdict;
            decided = true;
            loop.quit();
        });
    } catch (const Error& error) {
        // Only the start can miss a program; the user can choose another one.
        if (error.number() != Error::FileNotFound)
            throw;
        err << program << ": Error " << error.number() << ": " << error.description() << '\n'
            << Launcher::missingBrowserHint << '\n';
        return LinksCli::Failed;
    }
    if (!decided)
        loop.exec();
    if (failure) {
        // The hint on a line of its own: an error's description shows a line break escaped.
        err << program << ": Error " << failure->number() << ": " << failure->description() << '\n'
            << Launcher::failureHint << '\n';
        return LinksCli::Failed;
    }
    return LinksCli::Done;
}

/// add --replace: the old link goes to the trash; where the trash cannot take it, it is
/// deleted for good only with --no-trash, as a book's page is.
void replaceLink(const QString& folder, const QString& title, const QString& url, const Options& options)
{
    Links::trashOr(forGood(options),
                   [&](Links::Existing existing) { return Links::writeLink(folder, title, url, existing); });
}

int add(const QStringList& arguments, const Options& options, QTextStream&, QTextStream&)
{
    // A link that could never be opened is refused as opening it would be, or saying why it
    // is no link; a host name alone gets https://.
    Links::checkOpenable(arguments[1]);
    const QString url = Bookmarks::openableUrl(arguments[1]);
    const QString folder = linkFolderPath();
    if (options.replace) {
        replaceLink(folder, arguments[0], url, options);
        return LinksCli::Done;
    }
    try {
        Links::writeLink(folder, arguments[0], url, Links::Existing::Refuse);
    } catch (const Error& error) {
        if (error.number() != Error::FileAlreadyExists)
            throw;
        throw Error(error.number(),
                    error.description() +
                        QStringLiteral("; give --replace to replace it (the old link goes to the trash)"));
    }
    return LinksCli::Done;
}

/// Everything on standard input, up to the largest file an import takes.
QByteArray readStandardInput()
{
    const QString name = QStringLiteral("standard input");
    QFile in;
    if (!in.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error::forFile(Error::PathFileAccess, name);
    bool more = false;
    QByteArray bytes = Files::readHead(in, name, Bookmarks::maxFileBytes, &more);
    if (more)
        throw Error::standard(Error::FieldTooLong, QStringLiteral("%1 is larger than %2 MiB, too large to import")
                                                       .arg(name)
                                                       .arg(Bookmarks::maxFileBytes >> 20));
    return bytes;
}

/// What the import of the book `name` says: its summary, or that it is no book.
int bookImported(Books::ImportOutcome outcome, const Books::ImportSummary& summary, const QString& name,
                 QTextStream& out, QTextStream& err)
{
    if (outcome == Books::ImportOutcome::NotABook) {
        err << program << ": " << Error::quoted(name) << " is empty or not a valid book!\n";
        return LinksCli::Failed;
    }
    out << "Book imported: " << name << '\n' << summary.text() << '\n';
    return LinksCli::Done;
}

/// The import of what came on standard input: a bookmark file or a book, as its content says.
int importStandardInput(const Options& options, QTextStream& out, QTextStream& err)
{
    const QString name = QStringLiteral("standard input");
    QByteArray bytes = readStandardInput();
    if (Bookmarks::isBookmarkText(bytes.left(4096))) {
        out << Bookmarks::importBookmarks(Bookmarks::parse(bytes), linkFolderPath()).text() << '\n';
        return LinksCli::Done;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Records::Reader reader(buffer, name);
    QStringList fields;
    for (int i = 0; i < Books::fieldCount; ++i)
        fields << reader.readField();
    Books::ImportSummary summary;
    const Books::ImportOutcome outcome = Books::importPages(fields, &summary, forGood(options));
    return bookImported(outcome, summary, name, out, err);
}

int import(const QStringList& arguments, const Options& options, QTextStream& out, QTextStream& err)
{
    const QString& file = arguments[0];
    if (file == standardStream)
        return importStandardInput(options, out, err);
    if (Bookmarks::isBookmarkFile(file)) {
        out << Bookmarks::importBookmarks(file, linkFolderPath()).text() << '\n';
        return LinksCli::Done;
    }
    Books::ImportSummary summary;
    const Books::ImportOutcome outcome = Books::importBook(file, &summary, forGood(options));
    return bookImported(outcome, summary, file, out, err);
}

int exportHtml(const QStringList& arguments, const Options&, QTextStream& out, QTextStream&)
{
    if (arguments[0] == standardStream) {
        // The file itself is the output: no summary after it.
        int count = 0;
        const QByteArray html = Bookmarks::exportHtml(linkFolderPath(), &count);
        out.flush();
        QFile stream;
        if (!stream.open(1, QIODevice::WriteOnly | QIODevice::Unbuffered) || stream.write(html) != html.size())
            throw Error::forFile(Error::PathFileAccess,
                                 QStringLiteral("standard output (") + stream.errorString() + u')');
        return LinksCli::Done;
    }
    const int count = Bookmarks::exportLinks(linkFolderPath(), arguments[0]);
    out << count << (count == 1 ? " link" : " links") << " written to " << arguments[0] << '\n';
    return LinksCli::Done;
}

int browserCommand(const QStringList&, const Options& options, QTextStream& out, QTextStream&)
{
    return LinksCli::browser(options.browser, out);
}

const Command commands[] = {
    {"list", {}, "print the titles, one a line, in the list's order", list},
    {"url", {QStringLiteral("TITLE")}, "print the link's URL", url},
    {"open", {QStringLiteral("TITLE")}, "open the link in the browser, as a double click does", open},
    {"add",
     {QStringLiteral("TITLE"), QStringLiteral("URL")},
     "add a link; a taken title is refused (see --replace), a URL without a scheme gets https://",
     add},
    {"import",
     {QStringLiteral("FILE")},
     "bring in a book (replacing links of its titles; the old ones go to the trash) or a browser's bookmark "
     "file (- reads standard input), and say what was added",
     import},
    {"export-html", {QStringLiteral("FILE")}, "write every link as a bookmark file (- to standard output)", exportHtml},
    {"browser", {}, "print the browser and the installed ones to choose from (see --set)", browserCommand},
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
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("add: replace a link of the same title and another URL; the "
                                                    "old one goes to the trash."));
    parser.addOption(replace);
    const QCommandLineOption set(QStringLiteral("set"),
                                 QStringLiteral("browser: make NAME-OR-PROGRAM the browser, an installed one by the "
                                                "name browser prints (firefox-esr.desktop) or any program."),
                                 QStringLiteral("NAME-OR-PROGRAM"));
    parser.addOption(set);
    const QCommandLineOption noTrash(QStringLiteral("no-trash"),
                                     QStringLiteral("add --replace, import: where the trash cannot take an old link, "
                                                    "replace it all the same, deleting it for good."));
    parser.addOption(noTrash);
    // Not addHelpOption(): its --help-all would offer Qt's options of a program with windows.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    parser.addOption(help);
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
    if (parser.isSet(replace) && command->run != add)
        return usage(err, QStringLiteral("--replace goes with add only"));
    if (parser.isSet(set) && command->run != browserCommand)
        return usage(err, QStringLiteral("--set goes with browser only"));
    if (parser.isSet(noTrash) && !(command->run == add && parser.isSet(replace)) && command->run != import)
        return usage(err, QStringLiteral("--no-trash goes with add --replace and import only"));

    try {
        const std::optional<QString> browserValue =
            parser.isSet(set) ? std::optional<QString>(parser.value(set)) : std::nullopt;
        return command->run(
            words, Options{parser.isSet(nul), parser.isSet(replace), browserValue, parser.isSet(noTrash)}, out, err);
    } catch (const Error& error) {
        // A replace whose old link the trash cannot take is refused; the user may choose otherwise.
        const QString advice = error.number() == Error::NotTrashed
                                   ? QStringLiteral("; give --no-trash to replace it without keeping the old link")
                                   : QString();
        out.flush();
        err << program << ": Error " << error.number() << ": " << error.description() << advice << '\n';
        return Failed;
    }
}
