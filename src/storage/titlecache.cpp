// SPDX-License-Identifier: MIT
#include "titlecache.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <utility>

namespace {

// The largest file read back: a hundred thousand titles of the longest kind fill under 30 MB.
constexpr qint64 MaxBytes = 64 * 1024 * 1024;
constexpr qsizetype PartBytes = 64 * 1024;

/// Everything before the titles but their count: fields ended by NUL, which no path, title
/// or stamp holds.
QByteArray header(const TitleCache::Key& key)
{
    return QByteArrayLiteral("Hopmark titles 1") + '\0' + key.folder.toUtf8() + '\0' + key.stamp + '\0' +
           key.order.toUtf8() + '\0';
}

/// `bytes` as a title, or nothing when the folder could never have listed it. A separator's
/// byte is never part of another character in UTF-8, so the bytes are looked at as they are.
std::optional<QString> titleOf(QByteArrayView bytes)
{
    if (bytes.isEmpty() || bytes.front() == '.')
        return std::nullopt;
    unsigned char high = 0;
    for (const char c : bytes) {
        if (c == '/' || (c == '\\' && QDir::separator() == u'\\'))
            return std::nullopt;
        high |= static_cast<unsigned char>(c);
    }
    if (high < 0x80)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString title = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return title;
}

/// The titles after the header: their count, then each ended by NUL, and nothing after.
std::optional<QStringList> titlesOf(QByteArrayView rest)
{
    const qsizetype countEnd = rest.indexOf('\0');
    if (countEnd <= 0 || countEnd > 10)
        return std::nullopt;
    bool isNumber = false;
    const qsizetype count = rest.first(countEnd).toLongLong(&isNumber);
    rest = rest.sliced(countEnd + 1);
    // Each title takes two bytes at least.
    if (!isNumber || count < 0 || count > rest.size() / 2)
        return std::nullopt;
    QStringList titles;
    titles.reserve(count);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\0');
        std::optional<QString> title = end < 0 ? std::nullopt : titleOf(rest.first(end));
        if (!title || titles.size() == count)
            return std::nullopt;
        titles.append(std::move(*title));
        rest = rest.sliced(end + 1);
    }
    if (titles.size() != count)
        return std::nullopt;
    return titles;
}

/// What a set of names comes to whatever their order: two sums of a hash of each name.
struct Digest {
    qsizetype count = 0;
    size_t sum = 0;
    size_t mixedSum = 0;

    void add(const QString& name)
    {
        const size_t hash = qHash(name, 0);
        ++count;
        sum += hash;
        mixedSum += (hash ^ (hash >> 29)) * 0x9E3779B97F4A7C15ULL;
    }
    bool operator==(const Digest&) const = default;
};

} // namespace

namespace TitleCache {

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/hopmark/titles");
}

std::optional<QStringList> read(const QString& file, const Key& key)
{
    QByteArray bytes;
    try {
        QFile in;
        Files::openRegular(in, file);
        bool more = false;
        bytes = Files::readHead(in, file, MaxBytes, &more);
        if (more)
            return std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
    return parse(bytes, key);
}

std::optional<QStringList> parse(QByteArrayView bytes, const Key& key)
{
    const QByteArray expected = header(key);
    if (!bytes.startsWith(expected))
        return std::nullopt;
    return titlesOf(bytes.sliced(expected.size()));
}

bool write(const QString& file, const Key& key, const QStringList& titles)
{
    if (!QDir().mkpath(QFileInfo(file).path()))
        return false;
    // In parts of some 64 KiB: the whole list in one block would add to the program's peak
    // memory, as it is written just after the list is shown.
    QByteArray first = header(key) + QByteArray::number(titles.size()) + '\0';
    qsizetype next = 0;
    const auto parts = [&]() {
        QByteArray part = std::exchange(first, {});
        part.reserve(PartBytes + 1024);
        for (; next < titles.size() && part.size() < PartBytes; ++next) {
            part += titles.at(next).toUtf8();
            part += '\0';
        }
        return part;
    };
    try {
        Files::writeWhole(file, parts, Files::AtLink::Replace);
    } catch (const Error&) {
        return false;
    }
    return true;
}

bool keepRead(const QString& file, const QString& folder, const Files::FolderStamp& before, bool statted,
              const QStringList& titles, const QString& order)
{
    // A change during the read, in the same tick of the file system's clock as the one
    // before it, would leave the stamp as it was.
    if (!before.settled || statted)
        return false;
    const std::optional<Files::FolderStamp> after = Files::folderStamp(folder);
    return after && after->identity == before.identity && write(file, {folder, before.identity, order}, titles);
}

bool keepChecked(const QString& file, const QString& folder, const QStringList& titles, const QString& order)
{
    const std::optional<Files::FolderStamp> before = Files::folderStamp(folder);
    if (!before || !before->settled)
        return false;
    Digest listed;
    for (const QString& title : titles)
        listed.add(title);
    Digest held;
    bool statted = false;
    try {
        Files::forEachRegularFileName(folder, [&held](QString&& name) { held.add(name); }, &statted);
    } catch (const Error&) {
        return false;
    }
    return held == listed && keepRead(file, folder, *before, statted, titles, order);
}

} // namespace TitleCache
