// SPDX-License-Identifier: MIT
// The part of Main that follows the link folder while the window is loaded: files that
// other programs add, remove or rename show in the list without a refresh of the window.
#include "main_window.h"

#include "controls.h"
#include "error.h"
#include "folderwatch.h"
#include "links.h"
#include "program.h"
#include "titlefilter.h"
#include "titlemodel.h"

#include <QDir>
#include <QFileInfo>
#include <QScrollBar>

#include <utility>

void Main::followFolder(const QString& folder)
{
    m_folder = folder;
    delete m_folderWatch;
    m_folderWatch = new FolderWatch(folder, this);
    connect(m_folderWatch, &FolderWatch::changed, this, &Main::folderChanged);
}

void Main::folderChanged()
{
    QStringList titles;
    try {
        titles = Links::listLinks(m_folder);
    } catch (const Error& error) {
        // A folder that is gone, or is no folder any more, holds no links. Any other failure (a
        // folder not readable for the moment) leaves the list as it is until the next change.
        if (error.number() != Error::PathNotFound && QFileInfo(QDir::cleanPath(m_folder)).isDir())
            return;
    }
    if (titles != m_titles->titles())
        showTitles(std::move(titles));
    else if (!m_urlsDue)
        // A link written anew under its title may have another URL.
        readUrls();
}

void Main::showTitles(QStringList titles)
{
    const QString selected = selectedTitle();
    const QModelIndex top = Hopmarks->indexAt(QPoint(0, 0));
    const QString topTitle = top.isValid() ? top.data().toString() : QString();
    const int scrolled = Hopmarks->verticalScrollBar()->value();

    // Nothing is painted between the new titles and the old place in them.
    Hopmarks->setUpdatesEnabled(false);
    m_titles->setTitles(std::move(titles));
    QModelIndex current = m_filter->indexOfTitle(selected);
    // A list of finds keeps the first one selected.
    if (!current.isValid() && m_filter->isFiltering())
        current = m_filter->index(0);
    if (current.isValid())
        Hopmarks->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    const QModelIndex topIndex = m_filter->indexOfTitle(topTitle);
    if (topIndex.isValid())
        Hopmarks->scrollTo(topIndex, QAbstractItemView::PositionAtTop);
    else
        Hopmarks->verticalScrollBar()->setValue(scrolled);
    Hopmarks->setUpdatesEnabled(true);
    // The words are looked for in the new titles at once, and in their URLs once they are read.
    if (!m_urlsDue)
        readUrls();
}
