// SPDX-License-Identifier: MIT
// The part of Exporter that is its commands: the export itself, Cancel and the book location.
#include "exporter.h"

#include "books.h"
#include "error.h"
#include "errorreport.h"
#include "messagebox.h"
#include "program.h"

#include <QLineEdit>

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
        m_program.fileCommand(exportDialog, [this](const QString& path) {
            if (!path.isEmpty()) {
                B1->setText(path);
            } else {
                MessageBox::show(boxParent(), MessageBox::Icon::None, QStringLiteral("Illegal Filename!"),
                                 QStringLiteral("Illegal filename: ") + path);
            }
        });
    });
}
