// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

/// Key paths, in the store's textual form.
namespace Keys {
inline const QString Settings = QStringLiteral("\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Ormond Software\\Hopmark");
inline const QString WindowsSetup =
    QStringLiteral("\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup");
} // namespace Keys

/// One key of the settings store, opened by its textual path.
///
/// A key is an INI file below the user's configuration folder: "\HKEY_LOCAL_MACHINE\SOFTWARE\Ormond Software\Hopmark" is
/// "<config>/Ormond Software/Hopmark.conf", values in its [General] group.
///
/// Nothing is cached between commands: every command opens the keys it needs afresh.
class SettingsKey {
public:
    /// Opens an existing key; throws Error::KeyNotFound when there is none.
    static SettingsKey open(const QString& path);
    /// Opens a key, creating it when it is missing (first-run setup only).
    static SettingsKey create(const QString& path);

    SettingsKey(SettingsKey&&) noexcept;
    SettingsKey& operator=(SettingsKey&&) noexcept;
    ~SettingsKey();

    const QString& path() const { return m_path; }
    bool contains(const QString& name) const;

    /// The data of a named value; throws Error::ValueNotFound when it is missing.
    QVariant read(const QString& name) const;
    /// Writes (or creates) a named value and flushes it to the store;
    /// throws Error::PathFileAccess / PermissionDenied when the store cannot be written.
    void write(const QString& name, const QVariant& data);
    /// Writes several values in one go: the store holds all of them afterwards, or, when
    /// the write fails, none of them. Values already there keep their place in the file.
    void write(const QList<std::pair<QString, QVariant>>& values);
    /// Whether the named value already holds `data` as write() would store it: writing it
    /// again would leave the store as it is.
    bool holds(const QString& name, const QVariant& data) const;

    /// The file that holds this key.
    static QString fileFor(const QString& path);

private:
    struct Store;
    SettingsKey(QString path, std::unique_ptr<Store> store);
    QString m_path;
    std::unique_ptr<Store> m_store;
};

/// Converts stored data to a single-precision float. A text such as "1200" reads as
/// 1200.0; data that is no number throws Error::TypeMismatch naming the value.
float toSingle(const QVariant& data, const QString& valueName);

/// The window position, in twips.
struct WindowPosition {
    float top = 0;
    float left = 0;
};

/// The window size, in twips.
struct WindowSize {
    float width = 0;
    float height = 0;
};

/// The link folder: WinDir, then the native separator, "System", separator, "Hopmark",
/// separator. Nothing is normalised: a WinDir ending in a separator gives a doubled one.
QString linkFolderPath(const QString& winDir);
/// The same, reading WinDir afresh from the Windows setup key.
QString linkFolderPath();

// Each command opens a key once, at its start, and hands it to what reads or writes it.

/// Reads PositionY, then PositionX, from the open settings key.
WindowPosition readWindowPosition(const SettingsKey& settings);
/// Writes PositionY, then PositionX, to the open settings key, both in one rewrite of the
/// store; a store that holds the position already is left as it is.
void writeWindowPosition(SettingsKey& settings, WindowPosition position);
/// Reads SizeX and SizeY from the open settings key; a value that is not there is `firstSize`'s.
WindowSize readWindowSize(const SettingsKey& settings, WindowSize firstSize);
/// Writes SizeX and SizeY, both in one rewrite of the store, unless it holds them already or
/// holds no size and `size` is `firstSize`.
void writeWindowSize(SettingsKey& settings, WindowSize size, WindowSize firstSize);
/// The browser program, the Browser value of the open settings key.
QString readBrowser(const SettingsKey& settings);
/// The Browser value, or empty where there is none yet (the choosers show "none chosen").
QString readBrowserIfAny(const SettingsKey& settings);
void writeBrowser(SettingsKey& settings, const QString& program);
/// The link folder, reading WinDir from the open Windows setup key.
QString linkFolderPath(const SettingsKey& windowsSetup);
