// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QPoint;
class QWidget;
class NewItem;
class Exporter;

/// What other windows may ask of the main window. The shell implements it; the windows
/// layer sees only this.
class MainForm {
public:
    virtual ~MainForm() = default;
    /// Shows the main window, loading it first (start-up sequence) when it is not loaded.
    virtual void show() = 0;
    /// Hides it; it stays loaded.
    virtual void hide() = 0;
    /// Unloads it, storing its position; nothing when it is not loaded. The window goes in
    /// any case; a failure to store the position is thrown afterwards, to the caller's handler.
    virtual void unload() = 0;
    virtual bool isLoaded() const = 0;
    /// Writes the window position as Unload does; nothing when it is not loaded.
    virtual void storePosition() = 0;
    /// The selected title of the list, empty when nothing is selected or it is not loaded.
    virtual QString selectedTitle() const = 0;
    /// The loaded main window's widget, or nullptr.
    virtual QWidget* widget() const = 0;

    /// Unload, then show: the list is never edited in place; it is re-read whenever the
    /// folder may have changed.
    void refreshList()
    {
        try {
            unload();
        } catch (...) {
            // The list comes back even when the position could not be stored.
            show();
            throw;
        }
        show();
    }
    /// Hide, then show: a hidden window comes back, a visible one is shown anew.
    void restore()
    {
        hide();
        show();
    }
};

/// The program's windows, each existing once. Naming a window that is not loaded loads it
/// (hidden); the program ends when the last loaded window is unloaded.
namespace Forms {

void setMain(MainForm* main);
MainForm& main();

/// The add-link window, loaded hidden when it is not loaded.
NewItem& newItem();
NewItem* newItemIfLoaded();
/// The export window, loaded hidden when it is not loaded.
Exporter& exporter();
Exporter* exporterIfLoaded();

/// Every window calls these from its load and unload. When the count of loaded windows
/// drops to zero and stays there until control returns to the event loop, the program ends.
void loaded(QWidget* window);
void unloaded(QWidget* window);
/// Unloads a loaded window: hides it, counts it out and destroys it once control is back in
/// the event loop (the unload may come from one of its own handlers). Nothing when the
/// window is not loaded, so a second unload of the same window is harmless.
void unload(QWidget* window);
int loadedCount();

} // namespace Forms

/// Ending the program.
namespace Program {

/// Ends the program with `status`, at once: the event loop is left when the current
/// handler returns.
void end(int status);

/// Tests: `handler` is called instead of leaving the event loop. Empty restores.
void setEndHandler(std::function<void(int)> handler);

} // namespace Program
