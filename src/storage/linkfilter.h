// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

class TextFold;

/// Finding links by words: which titles and URLs hold every typed word, ignoring case and
/// accents as the user's language does (TextFold), and in which order they are shown.
namespace LinkFilter {

/// Folded texts side by side in one block, one a row: a large list's texts in two blocks of
/// memory, not in one each.
class FoldedTexts {
public:
    void reserve(qsizetype rows, qsizetype bytes);
    /// Adds the next row: `text` folded by `fold`.
    void append(TextFold& fold, QStringView text);
    qsizetype size() const { return qsizetype(m_ends.size()); }
    std::string_view at(qsizetype row) const
    {
        const uint32_t begin = row == 0 ? 0 : m_ends[size_t(row - 1)];
        return {m_bytes.constData() + begin, size_t(m_ends[size_t(row)] - begin)};
    }
    /// The memory the texts take.
    qsizetype heldBytes() const { return m_bytes.capacity() + qsizetype(m_ends.capacity() * sizeof(uint32_t)); }
    void squeeze();

private:
    QByteArray m_bytes;
    std::vector<uint32_t> m_ends;
};

/// What the user typed, folded: its words, and the words as one phrase.
struct Query {
    std::vector<QByteArray> words;
    QByteArray phrase;
    bool isEmpty() const { return words.empty(); }
    /// Whether every link this query finds is found by `broader` too, so that only its
    /// finds need to be searched again.
    bool narrows(const Query& broader) const;
};

/// The words of `typed` (split at blanks), folded by `fold`.
Query query(QStringView typed, TextFold& fold);

/// The rows found, in the order they are shown: the titles that start with the words, then
/// the titles where every word starts a word, then the rest (a word inside a word, or in the
/// URL only), each group in the list's order.
struct Found {
    std::vector<uint32_t> shown;
    /// The same rows in the list's order.
    std::vector<uint32_t> rows;
};

/// Searches the rows of `titles` (and of `urls`, where it has as many rows) for every word of
/// `query`: all rows, or only `within` (in the list's order) when it is given.
Found find(const Query& query, const FoldedTexts& titles, const FoldedTexts& urls,
           const std::vector<uint32_t>* within = nullptr);

/// The folded titles of a list.
FoldedTexts foldTitles(const QStringList& titles, TextFold& fold);

/// The folded URLs of the links `titles` of `folder`, read one by one with the link reader
/// (which reads no more than a link holds and never waits on a pipe): an unreadable link has
/// an empty URL. Percent-encoded characters are searched as the characters they stand for.
/// Stops early, with fewer rows, once `stop` is set.
FoldedTexts foldUrls(const QString& folder, const QStringList& titles, TextFold& fold, const std::atomic_bool& stop);

} // namespace LinkFilter
