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

int compareKeys(const unsigned char* x, qsizetype m, const unsigned char* y, qsizetype n)
{
    const int order = std::memcmp(x, y, size_t(std::min(m, n)));
    return order != 0 ? order : int(m > n) - int(m < n);
}

/// The order of two titles by their whole keys, where their beginnings did not decide. A
/// title that is a file name (255 bytes at most) has a key that fits on the stack: a sort
/// of many titles alike far into their text makes no block of memory per comparison.
int compareWhole(const QString& a, const QString& b)
{
    constexpr qsizetype Room = 512;
    unsigned char x[Room];
    unsigned char y[Room];
    const qsizetype m = key(a, x, Room);
    const qsizetype n = key(b, y, Room);
    if (m <= Room && n <= Room)
        return compareKeys(x, m, y, n);
    // A key is at most twice its title and one byte more.
    std::vector<unsigned char> longX(size_t(a.size()) * 2 + 2);
    std::vector<unsigned char> longY(size_t(b.size()) * 2 + 2);
    return compareKeys(longX.data(), key(a, longX.data(), qsizetype(longX.size())), longY.data(),
                       key(b, longY.data(), qsizetype(longY.size())));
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
        return compareWhole(titles.at(a.index), titles.at(b.index));
    });
    return true;
}

} // namespace AsciiOrder
