// SPDX-License-Identifier: MIT
#include "asciiorder.h"

#include "titlesort.h"

#include <array>
#include <cstring>

namespace {

// ICU's collators in numeric mode, case-insensitive, read every run of digits as one number,
// without its leading zeros. A number's key is this rank, its count of digits and the digits.
constexpr char Order[] = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0abcdefghijklmnopqrstuvwxyz";
constexpr int MaxDigits = 200;

/// Each printable character's rank in the order from 1, upper case as lower case; 0 for
/// every other character.
constexpr std::array<unsigned char, 128> ranks()
{
    std::array<unsigned char, 128> ranks{};
    for (int i = 0; Order[i] != '\0'; ++i)
        ranks[size_t(Order[i])] = static_cast<unsigned char>(i + 1);
    for (char c = 'A'; c <= 'Z'; ++c)
        ranks[size_t(c)] = ranks[size_t(c - 'A' + 'a')];
    for (char c = '1'; c <= '9'; ++c)
        ranks[size_t(c)] = ranks['0'];
    return ranks;
}
constexpr std::array<unsigned char, 128> Ranks = ranks();

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

/// Writes the first `room` bytes of `title`'s key to `out`; the key's whole length, or -1
/// when the title has no key here.
qsizetype key(const QString& title, unsigned char* out, qsizetype room)
{
    const char16_t* text = reinterpret_cast<const char16_t*>(title.utf16());
    const qsizetype size = title.size();
    qsizetype length = 0;
    const auto put = [&](unsigned char byte) {
        if (length < room)
            out[length] = byte;
        ++length;
    };
    for (qsizetype i = 0; i < size;) {
        const char16_t c = text[i];
        const unsigned char rank = c < 0x80 ? Ranks[c] : 0;
        if (rank == 0)
            return -1;
        if (!isDigit(c)) {
            put(rank);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < size && isDigit(text[end]))
            ++end;
        // Zero keeps its one digit.
        while (i < end - 1 && text[i] == u'0')
            ++i;
        if (end - i > MaxDigits)
            return -1;
        put(rank);
        put(static_cast<unsigned char>(end - i));
        for (; i < end; ++i)
            put(static_cast<unsigned char>(text[i]));
    }
    return length;
}

std::vector<unsigned char> wholeKey(const QString& title)
{
    std::vector<unsigned char> bytes(size_t(title.size()) * 2 + 2);
    bytes.resize(size_t(key(title, bytes.data(), qsizetype(bytes.size()))));
    return bytes;
}

} // namespace

namespace AsciiOrder {

bool covers(const QLocale& locale)
{
    // The languages whose collation tailors no printable ASCII character or sequence of them.
    static const char* const languages[] = {
        "af", "am", "ar", "as", "be", "bg", "bn", "bo", "ca", "chr", "de", "dz", "el", "en", "eo", "es",
        "fa", "ff", "fi", "fr", "ga", "gl", "gu", "he", "hi", "hy", "id", "is", "it", "ja", "ka", "kk",
        "km", "kn", "ko", "kok", "ku", "ky", "lb", "ln", "lo", "mk", "ml", "mn", "mr", "ms", "mt", "my",
        "ne", "nl", "or", "pa", "pl", "ps", "pt", "ro", "ru", "sa", "si", "sl", "sr", "sv", "sw", "ta",
        "te", "th", "ug", "uk", "ur", "vi", "xh", "yi", "zh", "zu"};
    if (locale.language() == QLocale::C)
        return false;
    const QStringList parts = locale.bcp47Name().split(QLatin1Char('-'));
    // A script of four letters, after the language, may bring a collation of its own.
    if (parts.size() > 1 && parts.at(1).size() == 4)
        return false;
    const QByteArray language = parts.first().toLatin1();
    return std::any_of(std::begin(languages), std::end(languages),
                       [&language](const char* known) { return language == known; });
}

bool sort(QStringList& titles)
{
    std::vector<TitleSort::Entry> entries(size_t(titles.size()));
    for (qsizetype i = 0; i < titles.size(); ++i) {
        unsigned char bytes[TitleSort::Entry::Size] = {};
        const qsizetype length = key(titles.at(i), bytes, TitleSort::Entry::Size);
        if (length < 0)
            return false;
        const bool whole = length <= TitleSort::Entry::Size;
        entries[size_t(i)] = TitleSort::entry(bytes, int(whole ? length : TitleSort::Entry::Size), whole, quint32(i));
    }
    TitleSort::sort(titles, entries, [&titles](const TitleSort::Entry& a, const TitleSort::Entry& b) {
        const std::vector<unsigned char> x = wholeKey(titles.at(a.index));
        const std::vector<unsigned char> y = wholeKey(titles.at(b.index));
        const int order = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
        return order != 0 ? order : int(x.size() > y.size()) - int(x.size() < y.size());
    });
    return true;
}

} // namespace AsciiOrder
