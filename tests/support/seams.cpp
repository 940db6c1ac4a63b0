// SPDX-License-Identifier: MIT
#include "seams.h"

Seams::Seams()
{
    MessageBox::setHandler([this](const MessageBox::Shown& shown) { messages.append(shown); });
    FileDialog::setHandler([this](const FileDialogSettings& settings) -> std::optional<QString> {
        dialogs.append(settings);
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    });
}

Seams::~Seams()
{
    MessageBox::setHandler({});
    FileDialog::setHandler({});
}

QString Seams::onlyBox() const
{
    if (messages.size() != 1) {
        QString shown = QStringLiteral("<%1 boxes shown>").arg(messages.size());
        for (const MessageBox::Shown& each : messages)
            shown += QStringLiteral("\n") + box(each.icon, each.title, each.text);
        return shown;
    }
    const MessageBox::Shown& shown = messages.constFirst();
    return box(shown.icon, shown.title, shown.text);
}

QString Seams::box(MessageBox::Icon icon, const QString& title, const QString& text)
{
    static const char* const names[] = {"no icon", "information", "exclamation", "critical"};
    return QLatin1String(names[int(icon)]) + QStringLiteral(" | ") + title + QStringLiteral(" | ") + text;
}
