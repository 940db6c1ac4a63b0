// SPDX-License-Identifier: MIT
#include "collation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;

/// The collator QCollator makes for `locale` in numeric mode, case-insensitive: the secondary
/// strength tells accents apart but not case.
Collator collatorFor(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return nullptr;
    const QByteArray name = locale.bcp47Name().replace('-', '_').toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open(name.constData(), &status));
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return U_FAILURE(status) ? nullptr : std::move(collator);
}

/// The sort keys of many names in one block: a key per name, each ending in a zero byte (the
/// only zero byte of a key), found by its offset. A key of its own per name would cost two
/// blocks of memory each.
class SortKeys {
public:
    SortKeys(const UCollator* collator, const QStringList& names)
    {
        m_offsets.reserve(size_t(names.size()));
        m_bytes.reserve(size_t(names.size()) * 32);
        for (const QString& name : names)
            append(collator, name);
    }

    /// strcmp() of two keys orders them as the collator does.
    const char* key(uint32_t index) const { return reinterpret_cast<const char*>(m_bytes.data()) + m_offsets[index]; }

private:
    void append(const UCollator* collator, const QString& name)
    {
        const size_t at = m_bytes.size();
        m_offsets.push_back(uint32_t(at));
        const auto text = reinterpret_cast<const UChar*>(name.utf16());
        const auto length = int32_t(name.size());
        size_t room = 64;
        for (;;) {
            m_bytes.resize(at + room);
            const int32_t needed = ucol_getSortKey(collator, text, length, m_bytes.data() + at, int32_t(room));
            if (needed > 0 && size_t(needed) <= room) {
                m_bytes.resize(at + size_t(needed));
                return;
            }
            // Nothing is known of a key ICU cannot make: it orders as an empty one.
            if (needed <= 0) {
                m_bytes.resize(at + 1);
                m_bytes[at] = 0;
                return;
            }
            room = size_t(needed);
        }
    }

    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_offsets;
};

} // namespace

QLocale Collation::fromEnvironment()
{
    QString name;
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    // "de_DE.UTF-8@euro": the encoding and the modifier do not change the order.
    name = name.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QLocale::c();
    return QLocale(name);
}

std::optional<std::vector<uint32_t>> Collation::order(const QStringList& names, const QLocale& locale)
{
    // Nothing to order: the collator, its code and its data are not loaded at all.
    if (names.size() < 2)
        return std::vector<uint32_t>(size_t(names.size()), 0);
    const Collator collator = collatorFor(locale);
    if (!collator)
        return std::nullopt;
    const SortKeys keys(collator.get(), names);
    std::vector<uint32_t> positions(size_t(names.size()));
    std::iota(positions.begin(), positions.end(), 0U);
    std::sort(positions.begin(), positions.end(), [&](uint32_t a, uint32_t b) {
        const int order = std::strcmp(keys.key(a), keys.key(b));
        return order != 0 ? order < 0 : names.at(a) < names.at(b);
    });
    return positions;
}
