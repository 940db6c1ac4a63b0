// SPDX-License-Identifier: MIT
#include "linkfilter.h"

#include "error.h"
#include "links.h"
#include "textfold.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace LinkFilter {

namespace {

/// The character that ends at `end` in UTF-8 `text`.
char32_t characterBefore(std::string_view text, size_t end)
{
    size_t begin = end - 1;
    while (begin > 0 && (uchar(text[begin]) & 0xC0) == 0x80 && end - begin < 4)
        --begin;
    const auto lead = uchar(text[begin]);
    if (lead < 0x80)
        return lead;
    const size_t length = end - begin;
    char32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t i = begin + 1; i < end; ++i)
        c = (c << 6) | (uchar(text[i]) & 0x3F);
    return c;
}

bool isAsciiWordCharacter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

bool startsWord(std::string_view text, size_t at)
{
    if (at == 0)
        return true;
    const auto before = uchar(text[at - 1]);
    if (before < 0x80)
        return !isAsciiWordCharacter(before);
    return !QChar::isLetterOrNumber(characterBefore(text, at));
}

/// A word to find, with the place of its least common byte: the word is looked for where that
/// byte is, found by memchr, which skips the text many bytes at a time. Searching for the first
/// byte instead stops at every "a" of "arzte" in 100,000 titles and URLs.
struct Needle {
    explicit Needle(std::string_view text) : word(text)
    {
        // Bytes from the most common in titles and URLs to the least; others (a byte of a
        // character outside ASCII) are rarer still.
        static constexpr std::string_view common = "/.e:taoi-nsrhlcdpmugw1f0b2y3v4k5967x8jqz";
        size_t rarest = 0;
        for (size_t i = 0; i < word.size(); ++i) {
            const size_t rank = common.find(word[i]);
            if (rank == std::string_view::npos) {
                rare = i;
                return;
            }
            if (rank >= rarest) {
                rarest = rank;
                rare = i;
            }
        }
    }

    std::string_view word;
    size_t rare = 0;
};

/// Where `needle` is in `text`, from `from` on.
size_t findIn(std::string_view text, const Needle& needle, size_t from = 0)
{
    const std::string_view word = needle.word;
    if (word.size() > text.size())
        return std::string_view::npos;
    const char* const begin = text.data();
    const char* const last = begin + (text.size() - word.size()); // the last place the word can start
    for (const char* at = begin + from; at <= last;) {
        const void* hit = std::memchr(at + needle.rare, word[needle.rare], size_t(last - at) + 1);
        if (!hit)
            return std::string_view::npos;
        at = static_cast<const char*>(hit) - needle.rare;
        if (std::memcmp(at, word.data(), word.size()) == 0)
            return size_t(at - begin);
        ++at;
    }
    return std::string_view::npos;
}

/// Whether `word` is found at the start of a word of `title`, looking on from `from`, where it is.
bool foundAtWordStart(std::string_view title, const Needle& word, size_t from)
{
    // A word that starts with a sign ("-", "#") starts a word wherever it stands.
    const auto first = uchar(word.word.front());
    if (first < 0x80 && !isAsciiWordCharacter(first))
        return true;
    for (size_t at = from; at != std::string_view::npos; at = findIn(title, word, at + 1)) {
        if (startsWord(title, at))
            return true;
    }
    return false;
}

QString decodedUrl(const QString& url)
{
    if (!url.contains(QLatin1Char('%')))
        return url;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(QByteArray::fromPercentEncoding(url.toUtf8()));
    // Percent-encoded bytes that are no text are searched as they are written.
    return utf8.hasError() ? url : decoded;
}

} // namespace

void FoldedTexts::reserve(qsizetype rows, qsizetype bytes)
{
    m_ends.reserve(size_t(rows));
    m_bytes.reserve(bytes);
}

void FoldedTexts::append(TextFold& fold, QStringView text)
{
    fold.append(m_bytes, text);
    m_ends.push_back(uint32_t(m_bytes.size()));
}

void FoldedTexts::squeeze()
{
    m_bytes.squeeze();
    m_ends.shrink_to_fit();
}

bool Query::narrows(const Query& broader) const
{
    return std::all_of(broader.words.cbegin(), broader.words.cend(), [this](const QByteArray& old) {
        return std::any_of(words.cbegin(), words.cend(), [&old](const QByteArray& word) { return word.contains(old); });
    });
}

Query query(QStringView typed, TextFold& fold)
{
    Query result;
    for (QStringView word : typed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QByteArray folded = fold.fold(word.trimmed());
        if (folded.trimmed().isEmpty())
            continue;
        if (!result.phrase.isEmpty())
            result.phrase += ' ';
        result.phrase += folded;
        result.words.push_back(std::move(folded));
    }
    return result;
}

Found find(const Query& query, const FoldedTexts& titles, const FoldedTexts& urls, const std::vector<uint32_t>* within)
{
    const bool withUrls = urls.size() == titles.size();
    std::vector<Needle> words;
    for (const QByteArray& word : query.words)
        words.emplace_back(std::string_view(word.constData(), size_t(word.size())));
    const std::string_view phrase(query.phrase.constData(), size_t(query.phrase.size()));

    const size_t most = within ? within->size() : size_t(titles.size());
    std::vector<uint32_t> groups[3];
    for (std::vector<uint32_t>& group : groups)
        group.reserve(most / 4);
    Found found;
    found.rows.reserve(most / 2);
    const auto visit = [&](uint32_t row) {
        const std::string_view title = titles.at(row);
        int group = 1;
        if (title.starts_with(phrase)) {
            group = 0;
        } else {
            for (const Needle& word : words) {
                const size_t at = findIn(title, word);
                if (at == std::string_view::npos) {
                    if (!withUrls || findIn(urls.at(row), word) == std::string_view::npos)
                        return;
                    group = 2;
                } else if (group == 1 && !foundAtWordStart(title, word, at)) {
                    group = 2;
                }
            }
        }
        groups[group].push_back(row);
        found.rows.push_back(row);
    };
    if (within) {
        for (const uint32_t row : *within)
            visit(row);
    } else {
        for (qsizetype row = 0; row < titles.size(); ++row)
            visit(uint32_t(row));
    }
    found.shown.reserve(found.rows.size());
    for (const std::vector<uint32_t>& group : groups)
        found.shown.insert(found.shown.end(), group.cbegin(), group.cend());
    return found;
}

FoldedTexts foldTitles(const QStringList& titles, TextFold& fold)
{
    qsizetype bytes = 0;
    for (const QString& title : titles)
        bytes += title.size();
    FoldedTexts folded;
    folded.reserve(titles.size(), bytes + bytes / 8);
    for (const QString& title : titles)
        folded.append(fold, title);
    folded.squeeze();
    return folded;
}

FoldedTexts foldUrls(const QString& folder, const QStringList& titles, TextFold& fold, const std::atomic_bool& stop)
{
    FoldedTexts folded;
    folded.reserve(titles.size(), titles.size() * 48);
    for (const QString& title : titles) {
        if (stop.load(std::memory_order_relaxed))
            break;
        QString url;
        try {
            url = Links::readLinkUrl(folder, title);
        } catch (const Error&) {
            // Gone or unreadable: found by its title alone; opening it says why.
        }
        folded.append(fold, decodedUrl(url));
    }
    folded.squeeze();
    return folded;
}

} // namespace LinkFilter
