// SPDX-License-Identifier: MIT
#pragma once

#include "linkfilter.h"

#include <QAbstractProxyModel>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TextFold;
class TitleModel;

/// The titles the list shows: all of them, or, while words are typed, only the links whose
/// title or URL holds every word (LinkFilter), the best first. A proxy of the TitleModel, as a
/// QSortFilterProxyModel would be, but one that searches 100,000 titles within a frame: each
/// title and URL is folded once, and more letters typed search only the links found before.
/// Until the URLs are in (setUrls), the words are looked for in the titles alone.
class TitleFilter : public QAbstractProxyModel {
    Q_OBJECT
public:
    TitleFilter(TitleModel* titles, QObject* parent = nullptr);
    ~TitleFilter() override;

    /// Makes ready what the first words need (the language's collation), so that they are found
    /// as fast as the next ones.
    void prepare();
    /// Shows only the links that hold every word of `typed`; no words: every link. Whether the
    /// rows changed: the same words again (a blank more) change nothing.
    bool setFilterText(const QString& typed);
    bool isFiltering() const { return m_found.has_value(); }
    /// The folded titles and URLs of `titles`, read on a thread; used while the list holds
    /// those titles.
    void setUrls(const QStringList& titles, std::shared_ptr<const LinkFilter::FoldedTexts> foldedTitles,
                 std::shared_ptr<const LinkFilter::FoldedTexts> foldedUrls);
    bool hasUrls() const { return m_urls != nullptr; }
    /// The row showing `title`, or an invalid index when none does.
    QModelIndex indexOfTitle(const QString& title) const;

    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    void sourceReset();
    void search(bool narrowing);
    const LinkFilter::FoldedTexts& foldedTitles();

    TitleModel* m_titles;
    std::unique_ptr<TextFold> m_fold;
    LinkFilter::Query m_query;
    std::optional<LinkFilter::Found> m_found;
    // The titles the folded texts belong to.
    QStringList m_foldedFor;
    std::shared_ptr<const LinkFilter::FoldedTexts> m_foldedTitles;
    std::shared_ptr<const LinkFilter::FoldedTexts> m_urls;
};
