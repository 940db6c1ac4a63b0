// SPDX-License-Identifier: MIT
#include "settings.h"

#include "error.h"
#include "settings_common.h"

#include <QDir>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <iterator>

namespace {

const QString rootPrefix = QStringLiteral("\\HKEY_LOCAL_MACHINE\\SOFTWARE\\");

const QString positionX = QStringLiteral("PositionX");
const QString positionY = QStringLiteral("PositionY");
const QString browser = QStringLiteral("Browser");
const QString winDirName = QStringLiteral("WinDir");

} // namespace

namespace SettingsCommon {

Error keyNotFound(const QString& path, const QString& file)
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

} // namespace SettingsCommon

namespace {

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

} // namespace

namespace SettingsCommon {

QVariant storedForm(const QVariant& data)
{
    if (data.typeId() == QMetaType::Float)
        return floatText(data.toFloat());
    if (data.typeId() == QMetaType::Double)
        return doubleText(data.toDouble());
    return data;
}

} // namespace SettingsCommon

bool SettingsKey::holds(const QString& name, const QVariant& data) const
{
    return contains(name) && toText(read(name)) == toText(SettingsCommon::storedForm(data));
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

QString readBrowser(const SettingsKey& settings)
{
    return toText(settings.read(browser));
}

void writeBrowser(SettingsKey& settings, const QString& program)
{
    settings.write(browser, program);
}

QString linkFolderPath(const SettingsKey& windowsSetup)
{
    return linkFolderPath(toText(windowsSetup.read(winDirName)));
}
