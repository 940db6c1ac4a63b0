// SPDX-License-Identifier: MIT
#include "settings.h"

#include "error.h"
#include "fileerror.h"
#include "files.h"
#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <iterator>

namespace {

const QString rootPrefix = QStringLiteral("\\HKEY_LOCAL_MACHINE\\SOFTWARE\\");

const QString positionX = QStringLiteral("PositionX");
const QString positionY = QStringLiteral("PositionY");
const QString sizeX = QStringLiteral("SizeX");
const QString sizeY = QStringLiteral("SizeY");
const QString browser = QStringLiteral("Browser");
const QString winDirName = QStringLiteral("WinDir");

/// Error::KeyNotFound for the key `path`, naming the file that holds it.
Error keyNotFound(const QString& path, const QString& file = QString())
{
    if (file.isEmpty())
        return Error::standard(Error::KeyNotFound, path);
    return Error::standard(Error::KeyNotFound,
                           path + QStringLiteral(" (") + Error::quoted(QDir::toNativeSeparators(file)) + u')');
}

/// The subkeys below the root, as a list of names; refuses what cannot be a key.
QStringList subkeys(const QString& path)
{
    if (!path.startsWith(rootPrefix, Qt::CaseInsensitive))
        throw keyNotFound(path);
    QStringList names = path.mid(rootPrefix.size()).split(QLatin1Char('\\'));
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    if (names.isEmpty())
        throw keyNotFound(path);
    for (const QString& name : names) {
        // A key name never walks out of the store's folder.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
            name.contains(QLatin1Char('/')))
            throw keyNotFound(path);
    }
    return names;
}

/// The text of stored data. An INI value holding a comma comes back as a list.
QString toText(const QVariant& data)
{
    if (data.typeId() == QMetaType::QStringList)
        return data.toStringList().join(QStringLiteral(", "));
    return data.toString();
}

/// The shortest text that reads back as the same float: 1200 for 1200, 1200.1 for 1200.1.
QString floatText(float value)
{
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return QString::fromLatin1(text, result.ptr - text);
}

/// Parses a number text straight to float, so the shortest text of a float gives back that
/// float exactly (no rounding through double on the way).
bool parseSingle(const QString& text, double& value)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    float single = 0;
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), single);
    if (result.ec == std::errc() && result.ptr == bytes.constData() + bytes.size() && !bytes.isEmpty()) {
        value = single;
        return true;
    }
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

/// A value as a message quotes it: bytes as bytes, so that one that is no UTF-8 shows as such.
QString shownValue(const QVariant& data)
{
    constexpr qsizetype limit = 80;
    if (data.typeId() == QMetaType::QByteArray)
        return Error::quoted(data.toByteArray(), limit);
    return Error::quoted(toText(data), limit);
}

QString doubleText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

/// A stored value as its text: numbers are stored as their text, which the INI format keeps
/// as it stands, and which toSingle() reads back as the same number.
QVariant storedForm(const QVariant& data)
{
    if (data.typeId() == QMetaType::Float)
        return floatText(data.toFloat());
    if (data.typeId() == QMetaType::Double)
        return doubleText(data.toDouble());
    return data;
}

} // namespace

/// The key's file and the values it held when last read or written. The file is read once
/// when the key opens and rewritten whole by each write, never through QSettings: where part of
/// the new file fits on the disk or under the file size limit, QSettings reports success for
/// a write that left the file empty or cut short, and it drops the user's comments.
struct SettingsKey::Store {
    QString file;
    QMap<QString, QVariant> values;
};

namespace {

/// A settings file is a few short lines; anything much bigger is not one of ours.
constexpr qint64 maxSettingsBytes = 1 << 20;

QByteArray readKeyFile(const QString& file)
{
    QFile in;
    Files::openRegular(in, file);
    const QByteArray text = in.read(maxSettingsBytes + 1);
    if (in.error() != QFileDevice::NoError)
        throw fileError(file, in);
    if (text.size() > maxSettingsBytes)
        throw Error(Error::PathFileAccess, QStringLiteral("Not a settings file: ") + Error::quoted(file));
    return text;
}

} // namespace

SettingsKey::SettingsKey(QString path, std::unique_ptr<Store> store)
    : m_path(std::move(path)), m_store(std::move(store))
{}

SettingsKey::SettingsKey(SettingsKey&&) noexcept = default;
SettingsKey& SettingsKey::operator=(SettingsKey&&) noexcept = default;
SettingsKey::~SettingsKey() = default;

QString SettingsKey::fileFor(const QString& path)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           subkeys(path).join(QLatin1Char('/')) + QStringLiteral(".conf");
}

SettingsKey SettingsKey::open(const QString& path)
{
    const QString file = fileFor(path);
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        throw keyNotFound(path, file);
    // A file that is there but no settings file is the user's to look at, not setup's to make.
    if (!info.isFile())
        throw notRegularFile(file);
    auto store = std::make_unique<Store>(Store{file, IniFile::generalValues(readKeyFile(file))});
    return SettingsKey(path, std::move(store));
}

SettingsKey SettingsKey::create(const QString& path)
{
    const QString file = fileFor(path);
    const QFileInfo info(file);
    if (!info.exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            throw Error::forFile(Error::PathFileAccess, file);
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw fileError(file, created);
    } else if (!info.isFile()) {
        throw notRegularFile(file);
    }
    return open(path);
}

bool SettingsKey::contains(const QString& name) const
{
    return m_store->values.contains(name);
}

QVariant SettingsKey::read(const QString& name) const
{
    const auto found = m_store->values.constFind(name);
    if (found == m_store->values.constEnd())
        throw Error::standard(Error::ValueNotFound, QStringLiteral("%1 in %2").arg(name, m_path));
    return *found;
}

void SettingsKey::write(const QList<std::pair<QString, QVariant>>& values)
{
    IniFile::Values stored;
    for (const auto& [name, data] : values)
        stored.append({name, storedForm(data)});
    // The file as it is now, so that a value another program changed meanwhile stays.
    const QByteArray text = IniFile::withValues(readKeyFile(m_store->file), stored);
    // A settings file may be a symbolic link into a folder of the user's own dot files.
    Files::writeWhole(m_store->file, text, Files::AtLink::Follow);
    m_store->values = IniFile::generalValues(text);
}

bool SettingsKey::holds(const QString& name, const QVariant& data) const
{
    return contains(name) && toText(read(name)) == toText(storedForm(data));
}

void SettingsKey::write(const QString& name, const QVariant& data)
{
    write(QList<std::pair<QString, QVariant>>{{name, data}});
}

float toSingle(const QVariant& data, const QString& valueName)
{
    bool ok = false;
    double value = 0;
    switch (data.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Float:
    case QMetaType::Double:
        value = data.toDouble(&ok);
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        ok = parseSingle(data.toString(), value);
        break;
    default:
        break;
    }
    // A position out of the float range, or no number at all, is not a position.
    if (!ok || !std::isfinite(value) || !std::isfinite(float(value)))
        throw Error::standard(
            Error::TypeMismatch,
            QStringLiteral("%1 holds \"%2\", which is not a number").arg(valueName, shownValue(data)));
    return float(value);
}

QString linkFolderPath(const QString& winDir)
{
    const QChar separator = QDir::separator();
    return winDir + separator + QStringLiteral("System") + separator + QStringLiteral("Hopmark") + separator;
}

QString linkFolderPath()
{
    return linkFolderPath(SettingsKey::open(Keys::WindowsSetup));
}

WindowPosition readWindowPosition(const SettingsKey& settings)
{
    WindowPosition position;
    position.top = toSingle(settings.read(positionY), positionY);
    position.left = toSingle(settings.read(positionX), positionX);
    return position;
}

void writeWindowPosition(SettingsKey& settings, WindowPosition position)
{
    // A window put back where it was stored (every list refresh) costs no rewrite of the file;
    // otherwise both values go in one rewrite, so a crash never leaves a mixed pair.
    if (settings.holds(positionY, position.top) && settings.holds(positionX, position.left))
        return;
    settings.write({{positionY, position.top}, {positionX, position.left}});
}

WindowSize readWindowSize(const SettingsKey& settings, WindowSize firstSize)
{
    WindowSize size = firstSize;
    if (settings.contains(sizeX))
        size.width = toSingle(settings.read(sizeX), sizeX);
    if (settings.contains(sizeY))
        size.height = toSingle(settings.read(sizeY), sizeY);
    return size;
}

void writeWindowSize(SettingsKey& settings, WindowSize size, WindowSize firstSize)
{
    const bool stored = settings.contains(sizeX) || settings.contains(sizeY);
    if (!stored && size.width == firstSize.width && size.height == firstSize.height)
        return;
    if (settings.holds(sizeX, size.width) && settings.holds(sizeY, size.height))
        return;
    settings.write({{sizeX, size.width}, {sizeY, size.height}});
}

QString readBrowser(const SettingsKey& settings)
{
    return toText(settings.read(browser));
}

QString readBrowserIfAny(const SettingsKey& settings)
{
    return settings.contains(browser) ? readBrowser(settings) : QString();
}

void writeBrowser(SettingsKey& settings, const QString& program)
{
    settings.write(browser, program);
}

QString linkFolderPath(const SettingsKey& windowsSetup)
{
    return linkFolderPath(toText(windowsSetup.read(winDirName)));
}
