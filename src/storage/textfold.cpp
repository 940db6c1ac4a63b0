// SPDX-License-Identifier: MIT
#include "textfold.h"

#include <QString>

#include <unicode/ucol.h>
#include <unicode/ustring.h>

namespace {

UCollator* primaryCollator(const QLocale& locale)
{
    // The root collation ("") for the C locale: it has no language, and ignores accents and
    // case as most languages do.
    const QByteArray name =
        locale.language() == QLocale::C ? QByteArray() : locale.bcp47Name().replace('-', '_').toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_PRIMARY, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

/// Unicode's full case folding ("ß" becomes "ss").
QString caseFolded(const QString& text)
{
    QString out(text.size() * 3 + 4, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_strFoldCase(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                      reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    out.truncate(length);
    return out;
}

/// The character without its accents and in its compatibility form ("ﬁ" is "fi"), case-folded.
QString baseOf(const QString& character)
{
    QString base;
    for (const char32_t c : character.normalized(QString::NormalizationForm_KD).toUcs4()) {
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            base += QString::fromUcs4(&c, 1);
    }
    return caseFolded(base);
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

char foldedAscii(char16_t c)
{
    return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

} // namespace

void TextFold::CollatorCloser::operator()(UCollator* collator) const
{
    ucol_close(collator);
}

TextFold::TextFold(const QLocale& locale) : m_collator(primaryCollator(locale)) {}

TextFold::~TextFold() = default;

QByteArray TextFold::fold(QStringView text)
{
    QByteArray out;
    append(out, text);
    return out;
}

void TextFold::append(QByteArray& out, QStringView text)
{
    // Most titles and nearly all URLs are ASCII: their letters only lose their case.
    if (isAscii(text)) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char* to = out.data() + at;
        for (QChar c : text)
            *to++ = foldedAscii(c.unicode());
        return;
    }
    // Composed first, so that a letter and its accent are looked up as the one character they
    // are ("a" and a combining diaeresis as "ä").
    for (const char32_t c : text.toString().normalized(QString::NormalizationForm_C).toUcs4()) {
        if (c < 0x80)
            out += foldedAscii(char16_t(c));
        else
            out += foldOf(c);
    }
}

const QByteArray& TextFold::foldOf(char32_t c)
{
    const auto known = m_known.constFind(c);
    if (known != m_known.cend())
        return *known;
    const QString character = QString::fromUcs4(&c, 1);
    const QString base = baseOf(character);
    QString folded;
    if (samePrimary(character, QString()))
        folded.clear(); // ignored by the language: a soft hyphen, a joiner
    else if (samePrimary(character, base))
        folded = base;
    else
        folded = caseFolded(character);
    return *m_known.insert(c, folded.toUtf8());
}

bool TextFold::samePrimary(QStringView a, QStringView b) const
{
    if (!m_collator)
        return !b.isEmpty(); // no collation at all: every character is its base
    return ucol_strcoll(m_collator.get(), reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                        reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())) == UCOL_EQUAL;
}
