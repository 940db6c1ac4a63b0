// SPDX-License-Identifier: MIT
#include "titlemodel.h"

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
    // The view asks for many roles per painted row; only the text is ours, the rest is the
    // view's default look.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || index.row() >= m_titles.size())
        return {};
    return m_titles.at(index.row());
}

Qt::ItemFlags TitleModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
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
