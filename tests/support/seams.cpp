// SPDX-License-Identifier: MIT
#include "seams.h"

#include "forms.h"

Seams::Seams()
{
    MessageBox::setHandler([this](const MessageBox::Shown& shown) { messages.append(shown); });
    FileDialog::setHandler([this](const FileDialogSettings& settings) -> std::optional<QString> {
        dialogs.append(settings);
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    });
    Program::setEndHandler([this](int status) { endings.append(status); });
}

Seams::~Seams()
{
    MessageBox::setHandler({});
    FileDialog::setHandler({});
    Program::setEndHandler({});
}
