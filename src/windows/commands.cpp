// SPDX-License-Identifier: MIT
// The list menu's file commands. They share one frame with the book location command:
// unload the main window, ask for a file, act on it, show the main window again.
#include "exporter.h"

#include "books.h"
#include "error.h"
#include "errorreport.h"
#include "forms.h"
#include "messagebox.h"
#include "settings.h"

void Exporter::browserCommand()
{
    ErrorReport::unhandled([this] {
        // Opened before the command's own handler: a store without the key cannot go on.
        const SettingsKey settings = SettingsKey::open(Keys::Settings);
        try {
            Forms::main().unload();
            const QString program = FileDialog::choose(boxParent(), chooseDialog);
            writeBrowser(program);
            Forms::main().show();
        } catch (const Error& error) {
            // Cancelled: the old Browser stays.
            if (error.number() != Error::Cancelled)
                ErrorReport::general(error, boxParent());
            Forms::main().show();
        }
    });
}

void Exporter::importCommand()
{
    ErrorReport::unhandled([this] {
        // Opened before the command's own handler: without it no link can be written.
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        try {
            Forms::main().unload();
            const QString book = FileDialog::choose(boxParent(), importDialog);
            if (Books::importBook(book) == Books::ImportOutcome::NotABook) {
                MessageBox::show(boxParent(), MessageBox::Icon::Information, QStringLiteral("Bad book"),
                                 book + QStringLiteral(" is empty or not a valid book!"));
            }
            Forms::main().show();
        } catch (const Error& error) {
            // Pages written before a failing one stay written. The main window comes back in
            // every outcome: without it the program has no visible window and no tray icon.
            if (error.number() != Error::Cancelled)
                ErrorReport::general(error, boxParent());
            Forms::main().show();
        }
    });
}
