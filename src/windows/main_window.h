// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractItemView>
#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class CornerGrip;
class Error;
class FindField;
class FolderWatch;
class GlyphButton;
class LinkList;
class PositionHandle;
class Program;
class QLabel;
class TitleFilter;
class TitleModel;
class Tray;
class UrlReader;
struct ListPlace;
namespace Bookmarks {
struct Bookmark;
}

/// The main window: the titles of the link folder in a tiny borderless list, above a black
/// strip that carries the product's name and three glyph buttons.
///
/// Constructing it builds the controls at their initial settings, hidden; Form_Load and
/// Form_Unload are its load and unload steps, run by the Program, which owns its life cycle.
class Main : public QWidget {
    Q_OBJECT
public:
    explicit Main(Program& program);

    /// The start-up sequence: places the window at the stored position, lists the link
    /// folder and has the tray icon put up once the window is on the screen. Throws Error.
    void Form_Load();
    /// Stores the window's position. Throws Error.
    void Form_Unload();

    /// Writes the window's place: PositionY := its top, PositionX := its left, in twips.
    /// Throws Error.
    void writePosition() const;
    /// The selected title, empty when nothing is selected.
    QString selectedTitle() const;
    /// Where the list stands: the selected title and the scroll position.
    ListPlace place() const;
    /// Where it is to stand once the selected link is gone: at the next title (the one
    /// before, at the end), scrolled as it is.
    ListPlace placeWithoutSelected() const;
    /// Makes the window visible, also when it was minimised to the task bar.
    void showWindow();
    /// Puts the keyboard focus in the list; its selection stays as it is.
    void focusList();
    /// Takes the tray icon down as the window goes.
    void takeTrayIconDown();
    /// The tray icon, still up, for the window that replaces this one; nothing when it is
    /// not up yet.
    std::unique_ptr<Tray> releaseTrayIcon();

    // The list's commands, which its menu runs too.
    void Hopmarks_DblClick();
    void Hopmarks_Copy();
    void Hopmarks_Paste();
    /// Starts editing the selected title in place, as F2 does.
    void renameSelected();
    /// Shows the field for the words that find links, with the keyboard in it.
    void showFind();

protected:
    /// A close from the window system ends the program as the Close glyph does.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void btnHide_Click();
    void btnDie_Click();
    /// A link the list shows could not be read: one another program deleted is passed over
    /// and the list read again; anything else is reported.
    void linkUnreadable(const Error& error);
    void Hopmarks_MouseDown(const QPoint& globalPos);
    void standAt(const ListPlace& place);

    // main_window_edit.cpp: changing the folder from the list itself.
    void Hopmarks_OLEDragDrop(const QList<Bookmarks::Bookmark>& links);
    void Hopmarks_AfterLabelEdit(const QString& title, const QString& newTitle);
    void Hopmarks_DeleteKey();
    /// Adds links pasted or dropped (`how`: "Paste", "Drop"), a taken title getting " (2)".
    void addLinks(const QList<Bookmarks::Bookmark>& links, const QString& how);
    /// Loads the window afresh, the list standing at `place`, or where it stood; a failure
    /// to store the position is reported.
    void refreshAt(const std::optional<ListPlace>& place);

    void createControls();
    void putTrayIconUp();
    void minimizeToTaskBar();
    void returnToToolWindow();

    // main_window_folder.cpp: the list follows the link folder while the window is loaded.
    void followFolder(const QString& folder);
    void folderChanged();
    void showTitles(QStringList titles);

    // main_window_find.cpp: finding links by words typed into the list.
    void createFind();
    void Hopmarks_Typed(const QString& text);
    void Hopmarks_Backspace();
    void txtFind_Change(const QString& text);
    void closeFind();
    void placeFind();
    /// Reads the links' URLs on a thread, once the list is on the screen.
    void readUrls();
    /// Selects the row `index` of the list and shows it where `hint` says.
    void selectRow(const QModelIndex& index, QAbstractItemView::ScrollHint hint);

    /// The controls' places for the window's size: the list takes all the room the window has
    /// beyond its first size; the strip and the glyphs keep their places at the bottom right.
    void layOut();

    Program& m_program;
    QLabel* Label1 = nullptr;
    LinkList* Hopmarks = nullptr;
    TitleModel* m_titles = nullptr;
    // What the list shows of the titles: all, or what the words in txtFind find.
    TitleFilter* m_filter = nullptr;
    FindField* txtFind = nullptr;
    UrlReader* m_urls = nullptr;
    // Set from the start-up sequence until the URLs are being read.
    bool m_urlsDue = false;
    CornerGrip* m_grip = nullptr;
    PositionHandle* WinPlus1 = nullptr;
    GlyphButton* btnHide = nullptr;
    GlyphButton* btnDie = nullptr;
    Tray* SysTray = nullptr;
    // Set from the start-up sequence until the tray icon is up.
    bool m_trayDue = false;
    // Set while the window is a normal task bar window, because there was no tray to hide to.
    bool m_inTaskBar = false;
    QString m_folder;
    FolderWatch* m_folderWatch = nullptr;
};
