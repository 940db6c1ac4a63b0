// SPDX-License-Identifier: MIT
#include "error.h"

namespace {

QString standardText(qint32 number)
{
    switch (number) {
    case Error::InvalidArgument:
        return QStringLiteral("Invalid procedure call or argument");
    case Error::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case Error::FieldTooLong:
        return QStringLiteral("Out of string space");
    case Error::BadFileName:
        return QStringLiteral("Bad file name or number");
    case Error::FileNotFound:
        return QStringLiteral("File not found");
    case Error::FileExists:
        return QStringLiteral("File already exists");
    case Error::InputPastEnd:
        return QStringLiteral("Input past end of file");
    case Error::PermissionDenied:
        return QStringLiteral("Permission denied");
    case Error::PathFileAccess:
        return QStringLiteral("Path/File access error");
    case Error::PathNotFound:
        return QStringLiteral("Path not found");
    case Error::KeyNotFound:
        return QStringLiteral("Key not found");
    case Error::ValueNotFound:
        return QStringLiteral("Value not found");
    case Error::ProgramNotStarted:
        return QStringLiteral("Program could not be started");
    case Error::Cancelled:
        return QStringLiteral("Cancel was selected");
    default:
        return QStringLiteral("Error");
    }
}

} // namespace

Error::Error(qint32 number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
{}

const char* Error::what() const noexcept
{
    return m_what.constData();
}

Error Error::standard(qint32 number, const QString& detail)
{
    if (detail.isEmpty())
        return Error(number, standardText(number));
    return Error(number, standardText(number) + QStringLiteral(": ") + detail);
}
