// SPDX-License-Identifier: MIT
// The part of Main that changes the folder from the list itself, as a file manager's list
// does: links dropped or pasted on it, titles dragged or copied out, F2 and the Delete key.
// Each change is followed by a list refresh that leaves the list at the link it concerns.
#include "main_window.h"

#include "bookmarks.h"
#include "error.h"
#include "errorreport.h"
#include "linkmime.h"
#include "links.h"
#include "messagebox.h"
#include "newitem.h"
#include "program.h"
#include "settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

void Main::Hopmarks_OLEDragDrop(const QList<Bookmarks::Bookmark>& links)
{
    // Added once the drop is over: the program the links come from waits for its end, and
    // the command may show a box and loads the window afresh.
    QTimer::singleShot(0, this, [this, links] { addLinks(links); });
}

void Main::Hopmarks_Paste()
{
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        addLinks(LinkMime::links(*data));
}

void Main::addLinks(const QList<Bookmarks::Bookmark>& links)
{
    if (links.isEmpty())
        return;
    ErrorReport::unhandled(m_program, [this, &links] {
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        const QString folder = linkFolderPath(setup);
        QString first;
        bool refused = false;
        try {
            for (const Bookmarks::Bookmark& link : links) {
                if (!Bookmarks::skipReason(Bookmarks::normalisedUrl(link.url)).isEmpty()) {
                    refused = true;
                    continue;
                }
                // Never in place of another link: a taken title gets a number.
                const QString title = Bookmarks::addBookmark(folder, link.title, link.url);
                if (first.isEmpty())
                    first = title;
            }
        } catch (const Error& error) {
            // The links added before the failure stay.
            ErrorReport::general(error, this);
        }
        if (refused)
            MessageBox::show(this, MessageBox::Icon::Information, QStringLiteral("Hopmark"),
                             QStringLiteral("Only http, https, ftp and file links can be added."));
        if (!first.isEmpty())
            refreshAt(ListPlace{first, std::nullopt});
    });
}

void Main::Hopmarks_Copy()
{
    const QString title = selectedTitle();
    if (title.isEmpty())
        return;
    ErrorReport::unhandled(m_program, [this, &title] {
        QString url;
        try {
            const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
            url = Links::readLinkUrl(linkFolderPath(setup), title);
        } catch (const Error& error) {
            linkUnreadable(error);
            return;
        }
        auto* data = new QMimeData;
        LinkMime::put(*data, title, url);
        QGuiApplication::clipboard()->setMimeData(data);
    });
}

void Main::Hopmarks_AfterLabelEdit(const QString& title, const QString& newTitle)
{
    if (newTitle == title)
        return;
    ErrorReport::unhandled(m_program, [this, &title, &newTitle] {
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        try {
            Links::renameLink(linkFolderPath(setup), title, newTitle);
        } catch (const Error& error) {
            // Nothing changed: the same report as New... gives for the title.
            ErrorReport::addLink(error, this);
            return;
        }
        refreshAt(ListPlace{newTitle, std::nullopt});
    });
}

void Main::Hopmarks_DeleteKey()
{
    m_program.newItem().mnuDel_Click();
}

void Main::refreshAt(const std::optional<ListPlace>& place)
{
    try {
        if (place)
            m_program.refreshList(*place);
        else
            m_program.refreshList();
    } catch (const Error& error) {
        // The list is back, but the position could not be stored.
        ErrorReport::general(error, m_program.loadedMain());
    }
}
