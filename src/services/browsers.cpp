// SPDX-License-Identifier: MIT
#include "browsers.h"

#include "browsercommand.h"
#include "desktopentry.h"
#include "error.h"
#include "fileerror.h"
#include "files.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace {

// Desktop entry file names end in this, and a name from the command line that ends in it, without
// a slash, is taken as an entry id and not as a program.
const QString entrySuffix = QStringLiteral(".desktop");

/// The absolute folders an XDG variable lists; a relative one is not to be used.
QStringList absoluteFolders(const char* variable)
{
    QStringList folders;
    // An unset variable gives an empty string and so no folders; with empty parts skipped,
    // "/a::/b" gives "/a" and "/b".
    for (const QString& folder : qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders << QDir::cleanPath(folder);
    }
    return folders;
}

bool opensWebLinks(const DesktopEntry& entry)
{
    // MIME types are compared without case, and either scheme handler is enough.
    return std::any_of(entry.mimeTypes.cbegin(), entry.mimeTypes.cend(), [](const QString& type) {
        return type.compare(QLatin1String("x-scheme-handler/http"), Qt::CaseInsensitive) == 0 ||
               type.compare(QLatin1String("x-scheme-handler/https"), Qt::CaseInsensitive) == 0;
    });
}

/// The choice an entry offers, when it is a browser to offer.
std::optional<Browsers::Choice> choiceOf(const QString& id, const DesktopEntry& entry)
{
    // The cheap checks on the parsed fields come first; the PATH lookup for TryExec and the Exec
    // split run only for entries that pass them.
    if (entry.type != QLatin1String("Application") || entry.hidden || entry.noDisplay || entry.name.isEmpty() ||
        !opensWebLinks(entry))
        return std::nullopt;
    // findExecutable() takes an absolute path or a name on the PATH and gives an empty string when
    // no program is there.
    if (!entry.tryExec.isEmpty() && QStandardPaths::findExecutable(entry.tryExec).isEmpty())
        return std::nullopt;
    // An Exec line that cannot be split into words leaves the entry out rather than offering a
    // command that cannot be built.
    const std::optional<QStringList> words = DesktopEntry::splitExec(entry.exec);
    if (!words)
        return std::nullopt;
    const BrowserCommand command = BrowserCommand::fromExec(*words);
    // An entry whose command names no program has nothing to start.
    if (command.program.isEmpty())
        return std::nullopt;
    return Browsers::Choice{id, entry.name, entry.icon, command.value()};
}

/// The browsers among the entries of one folder whose ids are not in `seen`, by name; every
/// id there is added to `seen`, browser or not, so that it hides the same id further on.
QList<Browsers::Choice> inFolder(const QString& folder, const QStringList& locales, QSet<QString>& seen)
{
    QStringList ids;
    try {
        Files::forEachRegularFileName(folder, [&ids](QString&& name) {
            if (name.endsWith(entrySuffix))
                ids << std::move(name);
        });
    } catch (const Error&) {
        // A folder that fails partway yields no choices at all, not the names listed so far.
        return {}; // missing, unreadable, or no folder at all
    }
    QList<Browsers::Choice> choices;
    for (const QString& id : std::as_const(ids)) {
        if (seen.contains(id))
            continue;
        // The id is marked before the entry is read, so an unreadable or non-browser entry still
        // hides the same id in later folders.
        seen.insert(id);
        // Most entries are no browser's: a search for the MIME type's start spares their parse.
        if (const std::optional<DesktopEntry> entry =
                DesktopEntry::read(folder + u'/' + id, locales, "x-scheme-handler/http")) {
            if (std::optional<Browsers::Choice> choice = choiceOf(id, *entry))
                choices << *choice;
        }
    }
    // Names are compared without case, and ties fall back to the id: "Firefox" in a.desktop and
    // "firefox" in b.desktop sort a first, whatever order the folder listed them in.
    std::sort(choices.begin(), choices.end(), [](const Browsers::Choice& a, const Browsers::Choice& b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return choices;
}

/// A program as the system finds it: a bare name on the PATH, a path as it stands.
QString located(const QString& program)
{
    // A path is kept as it stands, even a relative one.
    if (program.contains(u'/'))
        return program;
    return QStandardPaths::findExecutable(program);
}

bool sameCommand(const BrowserCommand& a, const BrowserCommand& b)
{
    // The arguments must match exactly; only the program may be written in two ways.
    if (a.arguments != b.arguments)
        return false;
    if (a.program == b.program)
        return true;
    const QString program = located(a.program);
    // Two programs found nowhere give empty paths and do not count as the same.
    return !program.isEmpty() && program == located(b.program);
}

std::optional<BrowserCommand> commandOf(const QString& value)
{
    try {
        // A value that cannot be parsed throws Error, which becomes nullopt so that find() can
        // skip it.
        return BrowserCommand::fromValue(value);
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace

QStringList Browsers::applicationFolders()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME falls back to ~/.local/share.
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QStringList dataDirs = absoluteFolders("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    QStringList bases = QStringList{QDir::cleanPath(dataHome)} + dataDirs;
    bases << QDir::cleanPath(dataHome) + QStringLiteral("/flatpak/exports/share")
          << QStringLiteral("/var/lib/flatpak/exports/share") << QStringLiteral("/var/lib/snapd/desktop");
    // Only the first occurrence of a folder is kept, so "/usr/share" listed twice is scanned once
    // and keeps its earlier rank.
    bases.removeDuplicates();
    QStringList folders;
    for (const QString& base : std::as_const(bases))
        folders << base + QStringLiteral("/applications");
    return folders;
}

QList<Browsers::Choice> Browsers::inFolders(const QStringList& folders)
{
    const QStringList locales = DesktopEntry::userLocaleKeys();
    // The set is shared by all folders, so an id's first folder in applicationFolders() order
    // wins.
    QSet<QString> seen;
    QList<Choice> choices;
    for (const QString& folder : folders)
        choices << inFolder(folder, locales, seen);
    return choices;
}

QList<Browsers::Choice> Browsers::installed()
{
    const QString opener = QStandardPaths::findExecutable(defaultId);
    QList<Choice> choices{
        {defaultId, defaultName, QStringLiteral("web-browser"), opener.isEmpty() ? defaultId : opener}};
    // The default choice is always at index 0.
    return choices + inFolders(applicationFolders());
}

qsizetype Browsers::find(const QList<Choice>& choices, const QString& value)
{
    const std::optional<BrowserCommand> command = commandOf(value);
    // A value that cannot be parsed, or that names no program, matches no choice.
    if (!command || command->program.isEmpty())
        return -1;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        // A choice whose own value cannot be parsed is passed over.
        const std::optional<BrowserCommand> offered = commandOf(choices[i].value);
        if (offered && sameCommand(*command, *offered))
            return i;
    }
    return -1;
}

QString Browsers::programValue(const QString& program)
{
    if (program.isEmpty())
        throw Error::forFile(Error::FileNotFound, program);
    // A path with a slash is made absolute against the working directory; a bare name becomes the
    // path the PATH search finds.
    const QString path =
        program.contains(u'/') ? QFileInfo(program).absoluteFilePath() : QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    // exists() follows symbolic links, so isSymLink() lets a dangling link through to the checks
    // below.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        throw Error::forFile(Error::FileNotFound, path.isEmpty() ? program : path);
    if (!info.isFile())
        throw notRegularFile(path);
    if (!info.isExecutable())
        throw Error::standard(Error::PermissionDenied, Error::quoted(path) + QStringLiteral(" is not a program"));
    return BrowserCommand{path, {}}.value();
}

QString Browsers::valueFor(const QList<Choice>& choices, const QString& nameOrProgram)
{
    // An exact id match is tried first, so an installed entry's id wins over a program file of the
    // same name.
    const auto chosen = std::find_if(choices.cbegin(), choices.cend(),
                                     [&nameOrProgram](const Choice& choice) { return choice.id == nameOrProgram; });
    if (chosen != choices.cend())
        return chosen->value;
    // "chromium.desktop" that is not installed fails here with the list of ids, while
    // "./chromium.desktop" goes on as a program path.
    if (nameOrProgram.endsWith(entrySuffix) && !nameOrProgram.contains(u'/')) {
        QStringList ids;
        for (const Choice& choice : choices)
            ids << choice.id;
        throw Error::standard(Error::FileNotFound, Error::quoted(nameOrProgram) +
                                                       QStringLiteral(" is no installed browser's desktop entry; "
                                                                      "the browsers there are: ") +
                                                       ids.join(QStringLiteral(", ")));
    }
    return programValue(nameOrProgram);
}
