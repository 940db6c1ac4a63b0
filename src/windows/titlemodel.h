// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QStringList>

/// The list's titles as the view reads them: one row per title, shown as it stands and
/// never edited. The titles are taken over whole, without a copy, and nothing is kept per row
/// beside them, so that a folder of 100,000 links is shown as fast as it is read.
class TitleModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TitleModel(QObject* parent = nullptr);

    /// Shows `titles` instead of the titles before: the view starts afresh (no selection).
    void setTitles(QStringList titles);
    const QStringList& titles() const { return m_titles; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_titles;
};
