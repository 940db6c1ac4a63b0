// SPDX-License-Identifier: MIT
#include "titlefilter.h"

#include "collation.h"
#include "textfold.h"
#include "titlemodel.h"

#include <utility>

// The source is set once, here: m_titles keeps it typed, so that its titles() can be read
// directly, and no other model ever replaces it.
TitleFilter::TitleFilter(TitleModel* titles, QObject* parent) : QAbstractProxyModel(parent), m_titles(titles)
{
    QAbstractProxyModel::setSourceModel(titles);
    // The titles are only ever replaced whole.
    connect(titles, &QAbstractItemModel::modelAboutToBeReset, this, &TitleFilter::beginResetModel);
    // endResetModel is not connected directly: sourceReset first drops folded texts of an older
    // list and searches the new titles, so the reset ends with rows that already match the typed
    // words.
    connect(titles, &QAbstractItemModel::modelReset, this, &TitleFilter::sourceReset);
}

TitleFilter::~TitleFilter() = default;

void TitleFilter::prepare()
{
    // Built once, on first use, and kept for every later query; calling prepare() early spares the
    // first keystroke the cost of reading the collation.
    if (!m_fold)
        m_fold = std::make_unique<TextFold>(Collation::fromEnvironment());
}

bool TitleFilter::setFilterText(const QString& typed)
{
    prepare();
    // The query is built before the comparison so that typed text differing only in blanks gives
    // equal words.
    LinkFilter::Query query = LinkFilter::query(typed, *m_fold);
    // The rows found always belong to the words before: the same words again change nothing.
    if (query.words == m_query.words)
        return false;
    // Narrowing needs an earlier result: with "ca" found and "cat" typed, only the rows found for
    // "ca" are searched again.
    const bool narrowing = m_found && query.narrows(m_query);
    m_query = std::move(query);
    beginResetModel();
    search(narrowing);
    endResetModel();
    return true;
}

void TitleFilter::setUrls(const QStringList& titles, std::shared_ptr<const LinkFilter::FoldedTexts> foldedTitles,
                          std::shared_ptr<const LinkFilter::FoldedTexts> foldedUrls)
{
    // Read for a list that has changed meanwhile: a newer read follows.
    if (titles != m_titles->titles())
        return;
    // The folded texts are taken only for the list they were read for; m_foldedFor records that
    // list for sourceReset's comparison.
    m_foldedFor = titles;
    m_foldedTitles = std::move(foldedTitles);
    m_urls = std::move(foldedUrls);
    // With no words typed, no shown row depends on the URLs: they are only kept for the next
    // search.
    if (!m_found)
        return;
    beginResetModel();
    // Not narrowed: the URLs can match rows that the earlier search of titles alone left out.
    search(false);
    endResetModel();
}

void TitleFilter::sourceReset()
{
    // When the reset brought back the same titles, the folded texts stay valid; otherwise
    // foldedTitles() folds anew and URLs are left out until setUrls brings those of the new list.
    if (m_foldedFor != m_titles->titles()) {
        m_foldedFor.clear();
        m_foldedTitles.reset();
        m_urls.reset();
    }
    // The reset was begun through modelAboutToBeReset; the old rows index an older list, so the
    // search is never narrowed here.
    if (m_found)
        search(false);
    endResetModel();
}

void TitleFilter::search(bool narrowing)
{
    if (m_query.isEmpty()) {
        // With no result, rowCount and both mappings pass every source row through unchanged.
        m_found.reset();
        return;
    }
    static const LinkFilter::FoldedTexts noUrls;
    // Taken before m_found is replaced: find reads the old rows while it builds the new result.
    const std::vector<uint32_t>* within = narrowing ? &m_found->rows : nullptr;
    m_found = LinkFilter::find(m_query, foldedTitles(), m_urls ? *m_urls : noUrls, within);
}

const LinkFilter::FoldedTexts& TitleFilter::foldedTitles()
{
    // Folded here only when words are typed before the reader's thread has folded them.
    if (!m_foldedTitles) {
        m_foldedFor = m_titles->titles();
        m_foldedTitles = std::make_shared<const LinkFilter::FoldedTexts>(LinkFilter::foldTitles(m_foldedFor, *m_fold));
    }
    return *m_foldedTitles;
}

QModelIndex TitleFilter::indexOfTitle(const QString& title) const
{
    const qsizetype row = title.isEmpty() ? -1 : m_titles->titles().indexOf(title);
    return row < 0 ? QModelIndex() : mapFromSource(m_titles->index(int(row)));
}

QModelIndex TitleFilter::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || row >= rowCount() || column != 0 || parent.isValid())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex TitleFilter::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int TitleFilter::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_found ? int(m_found->shown.size()) : int(m_titles->titles().size());
}

int TitleFilter::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QModelIndex TitleFilter::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return QModelIndex();
    const int row = proxyIndex.row();
    // Filtered, proxy row r shows source row shown[r]: with shown = {7, 2}, proxy row 1 is source
    // row 2.
    return m_titles->index(m_found ? int(m_found->shown[size_t(row)]) : row);
}

QModelIndex TitleFilter::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    if (!m_found)
        return index(sourceIndex.row());
    const std::vector<uint32_t>& shown = m_found->shown;
    // A linear search: a source row that was not found has no proxy row and gives an invalid
    // index.
    const auto at = std::find(shown.cbegin(), shown.cend(), uint32_t(sourceIndex.row()));
    return at == shown.cend() ? QModelIndex() : index(int(at - shown.cbegin()));
}
