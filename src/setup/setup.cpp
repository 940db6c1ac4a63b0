// SPDX-License-Identifier: MIT
#include "setup.h"

#include "error.h"
#include "fileerror.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace {

class Creator {
public:
    explicit Creator(QTextStream& out) : m_out(out) {}

    // Opens the key and creates it only when opening fails with KeyNotFound; any other Error goes
    // up to run(), which reports it and returns 1.
    SettingsKey key(const QString& path, const QString& role)
    {
        try {
            return SettingsKey::open(path);
        } catch (const Error& error) {
            if (error.number() != Error::KeyNotFound)
                throw;
        }
        SettingsKey key = SettingsKey::create(path);
        report(QStringLiteral("Created the %1 %2").arg(role, where(key)));
        return key;
    }

    /// Writes the value only when the key lacks it.
    void value(SettingsKey& key, const QString& name, const QVariant& data)
    {
        if (key.contains(name))
            return;
        key.write(name, data);
        // The value is shown as text, so the float position 1200 is reported as 1200.
        report(QStringLiteral("Set %1 = %2 in %3").arg(name, Error::quoted(data.toString()), where(key)));
    }

    // An existing folder, or a link to one (isDir follows links), is left alone; a file or a
    // dangling link at the name is an error, never replaced.
    void folder(const QString& path)
    {
        // Without the separator at its end, which would make a file there look missing.
        const QFileInfo info(QDir::cleanPath(path));
        if (info.isDir())
            return;
        if (info.exists() || info.isSymLink())
            throw notFolder(info.filePath());
        // mkpath also makes any missing parent folders.
        if (!QDir().mkpath(path))
            throw Error(
                Error::PathFileAccess,
                QStringLiteral("Cannot create the link folder %1").arg(Error::quoted(QDir::toNativeSeparators(path))));
        report(QStringLiteral("Created the link folder %1").arg(Error::quoted(QDir::toNativeSeparators(path))));
    }

    // True once anything was reported; run() prints its nothing-to-do line only when this stays
    // false.
    bool created() const { return m_created; }

private:
    /// The key as the user finds it: its file where keys are files, else its path.
    static QString where(const SettingsKey& key)
    {
        const QString file = SettingsKey::fileFor(key.path());
        return file.isEmpty() ? key.path() : Error::quoted(QDir::toNativeSeparators(file));
    }

    // Every creation or write goes through here, which is what makes created() true.
    void report(const QString& line)
    {
        m_out << line << Qt::endl;
        m_created = true;
    }

    QTextStream& m_out;
    bool m_created = false;
};

} // namespace

namespace Setup {

int run(QTextStream& out, QTextStream& err)
{
    Creator creator(out);
    try {
        SettingsKey settings = creator.key(Keys::Settings, QStringLiteral("settings key"));
        creator.value(settings, QStringLiteral("PositionX"), firstPosition);
        creator.value(settings, QStringLiteral("PositionY"), firstPosition);
        // Checked here and not left to value(): without xdg-open there is nothing to write, and
        // the user is told how to choose a browser instead.
        if (!settings.contains(QStringLiteral("Browser"))) {
            const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
            if (!opener.isEmpty())
                creator.value(settings, QStringLiteral("Browser"), opener);
            else
                out << "No browser set: xdg-open is not installed. Choose one with Browser... in Hopmark's menu or "
                       "with "
                       "hopmark-links browser."
                    << Qt::endl;
        }

        SettingsKey windowsSetup = creator.key(Keys::WindowsSetup, QStringLiteral("Windows setup key"));
        creator.value(windowsSetup, QStringLiteral("WinDir"),
                      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Hopmark"));
        // Reached only after both keys exist and have their values.
        creator.folder(linkFolderPath());
    } catch (const Error& error) {
        // Whatever was created before the failing step stays, and its lines have already been
        // printed to out.
        err << "hopmark-setup: " << error.description() << Qt::endl;
        err << "Hopmark is not set up (error " << error.number() << ")." << Qt::endl;
        return 1;
    }
    if (!creator.created())
        out << "Hopmark is set up: nothing to do." << Qt::endl;
    return 0;
}

} // namespace Setup
