// SPDX-License-Identifier: MIT
#include "titlemodel.h"

#include "error.h"
#include "linkmime.h"
#include "links.h"

#include <QMimeData>

#include <memory>
#include <utility>

TitleModel::TitleModel(QObject* parent) : QAbstractListModel(parent) {}

void TitleModel::setTitles(QStringList titles)
{
    beginResetModel();
    m_titles = std::move(titles);
    endResetModel();
}

QModelIndex TitleModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || row >= m_titles.size() || column != 0 || parent.isValid())
        return QModelIndex();
    return createIndex(row, column);
}

int TitleModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant TitleModel::data(const QModelIndex& index, int role) const
{
    // The view asks for many roles per painted row; only the text and the tooltip are ours,
    // the rest is the view's default look.
    if ((role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) || !index.isValid() ||
        index.row() >= m_titles.size())
        return {};
    const QString& title = m_titles.at(index.row());
    return role == Qt::ToolTipRole ? toolTip(title) : title;
}

QString TitleModel::toolTip(const QString& title) const
{
    QString url;
    try {
        url = Links::readLinkUrl(m_folder, title);
    } catch (const Error&) {
        // The title alone: opening the link says why it cannot be read.
    }
    // Rich text, so that a title that looks like markup is shown as it is written.
    QString tip = QStringLiteral("<p style='white-space:pre'>") + title.toHtmlEscaped();
    if (!url.isEmpty())
        tip += QStringLiteral("<br>") + url.toHtmlEscaped();
    return tip + QStringLiteral("</p>");
}

Qt::ItemFlags TitleModel::flags(const QModelIndex& index) const
{
    // Links are dropped on the list as a whole, never on a title.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren | Qt::ItemIsEditable |
           Qt::ItemIsDragEnabled;
}

bool TitleModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_titles.size())
        return false;
    emit titleEdited(m_titles.at(index.row()), value.toString());
    return false;
}

Qt::DropActions TitleModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::LinkAction;
}

Qt::DropActions TitleModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

QStringList TitleModel::mimeTypes() const
{
    return LinkMime::formats();
}

QMimeData* TitleModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || !indexes.first().isValid() || indexes.first().row() >= m_titles.size())
        return nullptr;
    const QString& title = m_titles.at(indexes.first().row());
    try {
        auto data = std::make_unique<QMimeData>();
        LinkMime::put(*data, title, Links::readLinkUrl(m_folder, title));
        return data.release();
    } catch (const Error&) {
        return nullptr;
    }
}

bool TitleModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&) const
{
    return data && (action & supportedDropActions()) && !LinkMime::links(*data).isEmpty();
}

bool TitleModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&)
{
    if (!data || !(action & supportedDropActions()))
        return false;
    const QList<Bookmarks::Bookmark> links = LinkMime::links(*data);
    if (links.isEmpty())
        return false;
    emit linksDropped(links);
    return true;
}
