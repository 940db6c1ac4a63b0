// SPDX-License-Identifier: MIT
#pragma once

#include "bookmarks.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

/// The list's titles as the view reads them: one row per title, shown as it stands. A title
/// edited in the view stays as it was here: the edit is reported, and the list is read
/// again once the folder has the new title. The titles are taken over whole, without a copy, and nothing is kept per
/// row beside them, so that a folder of 100,000 links is shown as fast as it is read.
///
/// Drag and drop: a title dragged out carries its link, read from the folder as the drag
/// starts; links dropped from other programs are reported, and likewise appear once the
/// folder has them.
class TitleModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TitleModel(QObject* parent = nullptr);

    /// Shows `titles` instead of the titles before: the view starts afresh (no selection).
    void setTitles(QStringList titles);
    const QStringList& titles() const { return m_titles; }
    /// The folder the titles' link files are in: a row's tooltip and a title dragged out read
    /// the link from there.
    void setFolder(const QString& folder) { m_folder = folder; }

    /// QAbstractListModel's index without its checks' calls of rowCount() and columnCount(): the
    /// view asks for the index of every row, twice, each time it lays the list out.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Reports an edit (titleEdited) and changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    /// Copied or linked, never moved: a link dragged out stays.
    Qt::DropActions supportedDragActions() const override;
    /// Links are added, never moved in.
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    /// The link of the first of `indexes`, in the formats other programs take; nullptr (nothing
    /// to drag) when it cannot be read: the open command says why.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    /// Whether `data` carries any link; where it goes in the list does not matter.
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    /// Reports the links `data` carries (linksDropped) and changes nothing.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    /// The view's editor gave the title `title` the text `newTitle`.
    void titleEdited(const QString& title, const QString& newTitle);
    /// Another program's links were dropped on the list.
    void linksDropped(const QList<Bookmarks::Bookmark>& links);

private:
    QString toolTip(const QString& title) const;

    QStringList m_titles;
    QString m_folder;
};
