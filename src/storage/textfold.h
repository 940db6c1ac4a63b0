// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QStringView>

#include <memory>

struct UCollator;

/// Text folded so that a plain search in it finds what a search ignoring case and accents, as
/// the user's language ignores them, would find: every character becomes one chosen text of
/// the characters its language holds equal to it at the primary strength of its collation
/// ("Ä" and "a" in German, "ß" and "ss"; "ä" stays apart from "a" in Swedish). The result is
/// UTF-8, so that the folded titles and URLs of a large list take little room.
///
/// Each character outside ASCII is looked up in the collation once and then remembered, so
/// one TextFold serves one thread.
class TextFold {
public:
    /// Folds as `locale`'s language does; the C locale, and a language without a collation of
    /// its own, as the root collation does.
    explicit TextFold(const QLocale& locale);
    ~TextFold();
    TextFold(const TextFold&) = delete;
    TextFold& operator=(const TextFold&) = delete;

    /// Appends the folded `text` to `out`.
    void append(QByteArray& out, QStringView text);
    QByteArray fold(QStringView text);

private:
    const QByteArray& foldOf(char32_t c);
    bool samePrimary(QStringView a, QStringView b) const;

    struct CollatorCloser {
        void operator()(UCollator* collator) const;
    };
    std::unique_ptr<UCollator, CollatorCloser> m_collator;
    QHash<char32_t, QByteArray> m_known;
};
