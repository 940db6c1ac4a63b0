// SPDX-License-Identifier: MIT
// The part of Exporter that is its commands: the export itself, Cancel, the book location,
// and the frame that the book location shares with the menu's Browser... and Import Books...
#include "exporter.h"

#include "books.h"
#include "error.h"
#include "errorreport.h"
#include "messagebox.h"
#include "program.h"

#include <QLineEdit>

void Exporter::fileCommand(const FileDialogSettings& dialog, const std::function<void(const QString& path)>& act)
{
    fileCommand([this, &dialog] { return FileDialog::choose(boxParent(), dialog); }, act);
}

void Exporter::fileCommand(const std::function<QString()>& ask, const std::function<void(const QString& answer)>& act)
{
    try {
        m_program.unloadMain();
        act(ask());
    } catch (const Error& error) {
        if (error.number() != Error::Cancelled)
            ErrorReport::general(error, boxParent());
    }
    // In every outcome: without the main window the program has no visible window and no
    // tray icon.
    m_program.showMain();
}

void Exporter::OKButton_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        if (T1->text().isEmpty() || U1->text().isEmpty()) {
            MessageBox::show(this, MessageBox::Icon::None, QStringLiteral("Hopmark"),
                             QStringLiteral("The first page must be\nused to export a book!"));
        } else {
            try {
                Books::writeBook(B1->text(), bookFields());
            } catch (const Error& error) {
                // A book that cannot be written must not cost the user the pages typed:
                // the window stays open with them, to correct the path or the title.
                ErrorReport::general(error, this);
                return;
            }
        }
        hide();
    });
}

void Exporter::CancelButton_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        m_program.unloadExporter();
        m_program.showMain();
    });
}

void Exporter::btnMore_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        fileCommand(exportDialog, [this](const QString& path) {
            if (!path.isEmpty()) {
                B1->setText(path);
            } else {
                MessageBox::show(boxParent(), MessageBox::Icon::None, QStringLiteral("Illegal Filename!"),
                                 QStringLiteral("Illegal filename: ") + path);
            }
        });
    });
}
