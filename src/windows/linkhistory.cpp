// SPDX-License-Identifier: MIT
#include "linkhistory.h"

#include "error.h"

#include <utility>

namespace {

/// Where the list stands once a step is taken back: at the first link it brings back, or else
/// where the first link it made was.
QString placeAfter(const QList<Links::Change>& changes)
{
    for (const Links::Change& change : changes) {
        if (!change.oldTitle.isEmpty())
            return change.oldTitle;
    }
    return QString();
}

} // namespace

void LinkHistory::add(const QString& what, const QString& folder, QList<Links::Change> changes)
{
    changes.removeIf([](const Links::Change& change) { return change.isNone(); });
    if (changes.isEmpty())
        return;
    m_steps.append({what, folder, std::move(changes)});
}

QString LinkHistory::undo()
{
    if (m_steps.isEmpty())
        return QString();
    // Off the history first: a step that cannot be taken back goes, the links it names being
    // no longer its.
    const Step step = m_steps.takeLast();
    Links::takeBack(step.folder, step.changes);
    return placeAfter(step.changes);
}

QString LinkHistory::named(const QString& command, const QString& title)
{
    return QStringLiteral("%1 \"%2\"").arg(command, Error::quoted(title));
}
