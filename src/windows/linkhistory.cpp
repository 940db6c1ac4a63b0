// SPDX-License-Identifier: MIT
#include "linkhistory.h"

#include "error.h"

#include <QUndoCommand>

#include <optional>
#include <utility>

namespace {

/// One step of the history: links changed, to be taken back.
class LinkCommand : public QUndoCommand {
public:
    LinkCommand(const QString& what, const QString& folder, QList<Links::Change> changes, std::optional<Error>& failure)
        : QUndoCommand(what), m_folder(folder), m_changes(std::move(changes)), m_failure(failure)
    {}

    /// The change is made before the step is kept: nothing to do.
    void redo() override {}

    void undo() override
    {
        try {
            Links::takeBack(m_folder, m_changes);
        } catch (const Error& error) {
            // A step that cannot be taken back goes: the links it names are no longer its.
            m_failure = error;
            setObsolete(true);
        }
    }

    /// Where the list stands once the step is taken back: at the first link it brings back,
    /// or else where the first link it made was.
    QString place() const
    {
        for (const Links::Change& change : m_changes) {
            if (!change.oldTitle.isEmpty())
                return change.oldTitle;
        }
        return QString();
    }

private:
    QString m_folder;
    QList<Links::Change> m_changes;
    std::optional<Error>& m_failure;
};

} // namespace

void LinkHistory::add(const QString& what, const QString& folder, QList<Links::Change> changes)
{
    changes.removeIf([](const Links::Change& change) { return change.isNone(); });
    if (changes.isEmpty())
        return;
    m_stack.push(new LinkCommand(what, folder, std::move(changes), m_failure));
}

QString LinkHistory::undo()
{
    if (!m_stack.canUndo())
        return QString();
    const auto* command = static_cast<const LinkCommand*>(m_stack.command(m_stack.index() - 1));
    const QString place = command->place();
    m_failure.reset();
    m_stack.undo();
    if (m_failure)
        throw *std::exchange(m_failure, std::nullopt);
    return place;
}

QString LinkHistory::named(const QString& command, const QString& title)
{
    return QStringLiteral("%1 \"%2\"").arg(command, Error::quoted(title));
}
