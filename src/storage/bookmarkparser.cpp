// SPDX-License-Identifier: MIT
// Reading a browser's bookmark file: libxml2's HTML parser, driven through SAX callbacks, so
// that no document tree is built and memory stays bounded by what is kept of the bookmarks.
#include "bookmarks.h"

#include "error.h"
#include "files.h"
#include "libxml.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

/// The anchor text kept for a title: far more than a link title can hold, but bounded.
constexpr qsizetype maxTitleChars = 16 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

/// Skips blanks from `at`; returns the new position.
qsizetype skipBlanks(const QByteArray& bytes, qsizetype at)
{
    while (at < bytes.size() && isBlank(bytes[at]))
        ++at;
    return at;
}

/// Matches `word` at `at` in any letter case; returns the position after it, or -1.
qsizetype match(const QByteArray& bytes, qsizetype at, const char* word)
{
    const qsizetype length = qsizetype(std::strlen(word));
    if (bytes.mid(at, length).compare(QByteArray(word), Qt::CaseInsensitive) != 0)
        return -1;
    return at + length;
}

/// Open elements the parser looked through in vain before the rest of a file is left unread.
constexpr qint64 wastedSearchBudget = 50'000'000;

/// What the SAX callbacks build: the bookmarks so far, the anchor being read, the depth.
struct ParseState {
    const LibXml::Functions& xml = LibXml::functions();
    htmlParserCtxtPtr context = nullptr;
    Bookmarks::ParsedFile result;
    int depth = 0;
    bool inAnchor = false;
    Bookmarks::Bookmark anchor;
    // The parser searches its stack of open elements for every end tag. A search that
    // closes elements is paid for by them; one that closes nothing (it reports an error and
    // no element ends after it) is wasted, and a file of such end tags below deep nesting
    // would take hours. The waste is counted and bounded.
    qint64 pendingSearch = 0;
    qint64 wastedSearch = 0;
};

void stop(ParseState& state)
{
    state.result.cut = true;
    state.xml.stopParser(state.context);
}

/// Charges the last error's search unless an element ended after it.
void charge(ParseState& state)
{
    state.wastedSearch += state.pendingSearch;
    state.pendingSearch = 0;
    if (state.wastedSearch > wastedSearchBudget)
        stop(state);
}

QString text(const xmlChar* value)
{
    return value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
}

bool isAnchor(const ParseState& state, const xmlChar* name)
{
    return name && state.xml.strcasecmp(name, BAD_CAST "a") == 0;
}

void finishAnchor(ParseState& state)
{
    if (!state.inAnchor)
        return;
    state.inAnchor = false;
    state.result.bookmarks.append(std::move(state.anchor));
    state.anchor = {};
}

void startElement(void* data, const xmlChar* name, const xmlChar** attributes)
{
    auto& state = *static_cast<ParseState*>(data);
    charge(state);
    // Each bookmark of a folder nests one level deeper (the parser never closes a <DT>), so
    // the bound is far above any browser's folders.
    if (++state.depth > Bookmarks::maxDepth) {
        stop(state);
        return;
    }
    if (!isAnchor(state, name))
        return;
    finishAnchor(state); // an anchor inside an anchor ends the first
    state.inAnchor = true;
    for (const xmlChar** at = attributes; at && at[0]; at += 2) {
        if (state.xml.strcasecmp(at[0], BAD_CAST "href") == 0) {
            state.anchor.url = text(at[1]);
            break;
        }
    }
}

void endElement(void* data, const xmlChar* name)
{
    auto& state = *static_cast<ParseState*>(data);
    state.pendingSearch = 0;
    --state.depth;
    if (isAnchor(state, name))
        finishAnchor(state);
}

void characters(void* data, const xmlChar* chars, int length)
{
    auto& state = *static_cast<ParseState*>(data);
    charge(state);
    if (!state.inAnchor || state.anchor.title.size() >= maxTitleChars)
        return;
    state.anchor.title += QString::fromUtf8(reinterpret_cast<const char*>(chars), length);
}

void parseError(void* data, const char*, ...)
{
    auto& state = *static_cast<ParseState*>(data);
    charge(state);
    state.pendingSearch = state.depth;
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = utf8(bytes);
    return !utf8.hasError();
}

} // namespace

namespace Bookmarks {

bool isBookmarkFile(const QString& path)
{
    QByteArray head;
    try {
        QFile file;
        Files::openRegular(file, path);
        bool more = false;
        head = Files::readHead(file, path, 4096, &more);
    } catch (const Error&) {
        return false;
    }
    return isBookmarkText(head);
}

bool isBookmarkText(const QByteArray& head)
{
    qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    at = match(head, skipBlanks(head, at), "<!doctype");
    if (at < 0 || at >= head.size() || !isBlank(head[at]))
        return false;
    at = match(head, skipBlanks(head, at), "netscape-bookmark-file-1");
    return at >= 0 && match(head, skipBlanks(head, at), ">") >= 0;
}

ParsedFile parse(const QByteArray& html)
{
    ParseState state;
    const LibXml::Functions& xml = state.xml;
    htmlParserCtxtPtr context = xml.createMemoryParserCtxt(html.constData(), int(html.size()));
    if (!context)
        throw Error::standard(Error::FieldTooLong, QStringLiteral("no memory to read the bookmarks"));
    state.context = context;

    // Only our callbacks: no tree, no error printing, no entity or DTD loading.
    std::memset(context->sax, 0, sizeof(*context->sax));
    context->sax->startElement = startElement;
    context->sax->endElement = endElement;
    context->sax->characters = characters;
    context->sax->ignorableWhitespace = characters;
    context->userData = &state;
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    // Browsers write UTF-8; a file that is valid UTF-8 is read as such whatever it declares.
    if (isUtf8(html)) {
        options |= HTML_PARSE_IGNORE_ENC;
        xml.switchEncoding(context, XML_CHAR_ENCODING_UTF8);
    }
    xml.ctxtUseOptions(context, options);
    // Errors are only counted, never printed.
    context->sax->error = parseError;
    xml.parseDocument(context);
    charge(state);
    finishAnchor(state);
    xml.freeParserCtxt(context);
    return std::move(state.result);
}

ParsedFile readFile(const QString& path)
{
    QFile file;
    Files::openRegular(file, path);
    bool more = false;
    const QByteArray bytes = Files::readHead(file, path, maxFileBytes, &more);
    if (more)
        throw Error::standard(Error::FieldTooLong,
                              QStringLiteral("%1 is larger than %2 MiB, too large for a bookmark file")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(maxFileBytes >> 20));
    file.close();
    return parse(bytes);
}

} // namespace Bookmarks
