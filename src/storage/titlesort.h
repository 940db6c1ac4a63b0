// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>
#include <vector>

/// The machinery of a quick sort of titles by a byte key of each: a table of the keys'
/// beginnings, side by side in memory, where most comparisons are decided without reaching
/// each title's text elsewhere in memory.
namespace TitleSort {

/// A title's place in the sort: the first bytes of its key, packed into big-endian words after
/// zeros, so that whole words compare as the bytes would.
struct Entry {
    static constexpr int Words = 3;
    static constexpr int Size = Words * 8;
    quint64 key[Words];
    quint32 index;
    // How many of the key's bytes are here, and whether they are the whole key.
    quint8 length;
    bool whole;
};

/// The entry of the title at `index`, from up to Entry::Size bytes of its key (zeros after).
inline Entry entry(const unsigned char (&bytes)[Entry::Size], int length, bool whole, quint32 index)
{
    Entry entry;
    for (int word = 0; word < Entry::Words; ++word)
        entry.key[word] = qFromBigEndian<quint64>(bytes + word * 8);
    entry.index = index;
    entry.length = quint8(length);
    entry.whole = whole;
    return entry;
}

/// The order of two entries' keys: from their beginnings where those decide, else from
/// `compareWhole(a, b)`, which compares the whole keys.
template <typename CompareWhole> int compare(const Entry& a, const Entry& b, CompareWhole compareWhole)
{
    const int common = std::min(a.length, b.length);
    for (int word = 0; word < Entry::Words; ++word) {
        const quint64 difference = a.key[word] ^ b.key[word];
        if (difference == 0)
            continue;
        // A first difference past the shorter beginning is no difference of the keys yet.
        if (word * 8 + std::countl_zero(difference) / 8 < common)
            return a.key[word] < b.key[word] ? -1 : 1;
        break;
    }
    if (a.whole && b.whole)
        return int(a.length) - int(b.length);
    return compareWhole(a, b);
}

/// Puts `titles` in the order of `from` (the title for each place: `from(place)`, which may be
/// overwritten) in place: each title is moved once, along the cycles of the order, instead of
/// into a second list as large as the first.
template <typename From> void arrange(QStringList& titles, From from)
{
    constexpr quint32 placed = std::numeric_limits<quint32>::max();
    for (qsizetype start = 0; start < titles.size(); ++start) {
        if (from(start) == placed)
            continue;
        QString first = std::move(titles[start]);
        qsizetype at = start;
        for (;;) {
            const qsizetype next = std::exchange(from(at), placed);
            if (next == start) {
                titles[at] = std::move(first);
                break;
            }
            titles[at] = std::move(titles[next]);
            at = next;
        }
    }
}

/// Sorts `titles` by their entries; titles whose keys are equal stand in the order of their
/// exact text.
template <typename CompareWhole> void sort(QStringList& titles, std::vector<Entry>& entries, CompareWhole compareWhole)
{
    std::sort(entries.begin(), entries.end(), [&titles, &compareWhole](const Entry& a, const Entry& b) {
        const int order = compare(a, b, compareWhole);
        return order != 0 ? order < 0 : titles.at(a.index) < titles.at(b.index);
    });
    arrange(titles, [&entries](qsizetype at) -> quint32& { return entries[size_t(at)].index; });
}

} // namespace TitleSort
