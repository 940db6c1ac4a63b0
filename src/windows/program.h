// SPDX-License-Identifier: MIT
#pragma once

#include "linkhistory.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class EarlyList;
class Exporter;
class Main;
class NewItem;
class QWidget;
class Tray;
struct FileDialogSettings;

/// Where the list stands when the main window is loaded again: the title selected, and the
/// list scrolled to `scroll`, or without one so far that the title shows.
struct ListPlace {
    QString title;
    std::optional<int> scroll;
};

/// The program: it owns its three windows, each existing once. Naming a window that is not
/// loaded loads it (hidden); unloading runs its Unload and destroys it, so that the next load
/// starts afresh. The program ends when no window is loaded any more, or at once through end().
class Program : public QObject {
    Q_OBJECT
public:
    /// `earlyList`: the link folder as read while the program started, for the first load of
    /// the main window.
    explicit Program(EarlyList* earlyList = nullptr);
    /// Destroys the windows still loaded, without their Unload: the program has ended.
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Shows the main window, loading it first (its start-up sequence) when it is not loaded.
    /// A failing start-up sequence ends the program with the top-level report; the window is
    /// then not loaded.
    void showMain();
    /// Hides the main window; it stays loaded, with its tray icon.
    void hideMain();
    /// Unloads the main window, storing its position; nothing when it is not loaded. The
    /// window goes in any case; a failure to store the position is thrown afterwards, to the
    /// command that unloaded it.
    void unloadMain();
    /// Unload, then show: the list is never edited in place; it is re-read whenever the folder
    /// may have changed. The list comes back also when the position could not be stored.
    void refreshList();
    /// The same, the list then standing at `place` (a command's new, renamed or next link).
    void refreshList(const ListPlace& place);
    /// Where the list will stand when the main window is next loaded. Unloading the window
    /// keeps its place (the selected title, the scroll position); a command that changed the
    /// folder gives another after that.
    void placeList(const ListPlace& place);
    /// Taken by the main window's load: the place, which is then forgotten.
    ListPlace takeListPlace();
    /// Hide, then show: a hidden window comes back, a visible one is shown anew.
    void restoreMain();
    /// A later start of the program: the main window is restored (loaded when it is not) with
    /// the keyboard focus in its list; while a box or file dialog waits for an answer, that is
    /// brought forward instead. The later start's tokens go to the window manager, so that it
    /// gives the window the focus.
    void bringToFront(const QByteArray& startupId = {}, const QByteArray& activationToken = {});
    /// The main window while it is loaded, else nullptr.
    Main* loadedMain() const;

    /// The add-link window, loaded hidden when it is not loaded.
    NewItem& newItem();
    void unloadNewItem();

    /// The export window, loaded hidden when it is not loaded.
    Exporter& exporter();
    void unloadExporter();

    /// The frame of the commands that ask for a file with one of the export window's dialogs:
    /// unloads the main window (storing its position), shows `dialog`, hands the chosen path
    /// to `act`, and shows the main window again in every outcome. A cancelled dialog only
    /// shows it again; any other error gets the general report first. The dialog and the
    /// report stand over the export window while it is shown.
    void fileCommand(const FileDialogSettings& dialog, const std::function<void(const QString& path)>& act);
    /// The same frame around another modal window that asks: `ask` returns its answer, or
    /// throws Error::Cancelled as a cancelled file dialog does.
    void fileCommand(const std::function<QString()>& ask, const std::function<void(const QString& answer)>& act);

    /// The tray icon a list refresh kept up for the window it loads, once; else nothing.
    std::unique_ptr<Tray> takeKeptTrayIcon();

    /// The link folder read while the program started, if it was.
    EarlyList* earlyList() const { return m_earlyList; }

    /// The windows' changes to the link folder, to be taken back.
    LinkHistory& history() { return m_history; }

    /// How many of the three windows are loaded.
    int loadedCount() const;

    /// Ends the program with `status` at once: ended() is emitted, and no window's Unload runs.
    void end(int status);

signals:
    /// The program has ended; main() leaves the event loop with `status`.
    void ended(int status);

private:
    /// Hides `window`, which is no longer loaded, and destroys it once control is back in the
    /// event loop (the unload may come from one of its own handlers).
    void destroyLater(QWidget* window);
    /// After an unload: ends the program if no window is loaded once control is back in the
    /// event loop. A list refresh unloads the main window and loads it again within one
    /// handler, which must not end it.
    void endWhenNoneIsLoaded();
    void refreshListAt(const std::optional<ListPlace>& place);

    EarlyList* m_earlyList;
    LinkHistory m_history;
    QPointer<Main> m_main;
    QPointer<NewItem> m_newItem;
    QPointer<Exporter> m_exporter;
    bool m_endCheckPending = false;
    ListPlace m_listPlace;
    std::unique_ptr<Tray> m_keptTrayIcon;
};
