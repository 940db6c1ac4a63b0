// SPDX-License-Identifier: MIT
#pragma once

#include "error.h"

#include <QDir>
#include <QString>
#include <QStringList>

/// Runs `call`: the number of the Error it throws, or 0 when it throws none. The error's
/// description goes to `description` when one is given.
template <typename Call> qint32 errorOf(Call call, QString* description = nullptr)
{
    try {
        call();
    } catch (const Error& error) {
        if (description)
            *description = error.description();
        return error.number();
    }
    return 0;
}

/// Every name in `folder`, hidden ones too, sorted.
inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
