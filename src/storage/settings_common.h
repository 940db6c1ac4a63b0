// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class Error;

// What settings.cpp shares with the platform bodies of SettingsKey (settings_posix.cpp,
// settings_windows.cpp).
namespace SettingsCommon {

/// Error::KeyNotFound for the key `path`, naming the file that holds it where keys are files.
Error keyNotFound(const QString& path, const QString& file = QString());

/// The subkeys below the root, as a list of names; refuses what cannot be a key.
QStringList subkeys(const QString& path);

/// A stored value as its text: numbers are stored as their text, which the INI format and
/// the registry both keep as it stands, and which toSingle() reads back as the same number.
QVariant storedForm(const QVariant& data);

} // namespace SettingsCommon
