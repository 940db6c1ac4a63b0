// SPDX-License-Identifier: MIT
#include "libxml.h"

#include "error.h"

#include <QLibrary>

#include <optional>

namespace {

/// The library the build was made against, by the file name the build gives (with its major
/// version, so that a later library of another interface is never taken).
QLibrary& library()
{
    static QLibrary library(QStringLiteral(HOPMARK_LIBXML2_FILE));
    return library;
}

template <typename Function> bool resolve(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(library().resolve(name));
    return function != nullptr;
}

std::optional<LibXml::Functions> load()
{
    LibXml::Functions f{};
    const bool all = resolve(f.initParser, "xmlInitParser") &&
                     resolve(f.createMemoryParserCtxt, "htmlCreateMemoryParserCtxt") &&
                     resolve(f.switchEncoding, "xmlSwitchEncoding") && resolve(f.ctxtUseOptions, "htmlCtxtUseOptions") &&
                     resolve(f.parseDocument, "htmlParseDocument") && resolve(f.freeParserCtxt, "htmlFreeParserCtxt") &&
                     resolve(f.stopParser, "xmlStopParser") && resolve(f.strcasecmp, "xmlStrcasecmp");
    if (!all)
        return std::nullopt;
    f.initParser();
    return f;
}

} // namespace

const LibXml::Functions& LibXml::functions()
{
    static const std::optional<Functions> functions = load();
    if (!functions)
        throw Error::standard(Error::LibraryNotLoaded,
                              QStringLiteral("libxml2, to read bookmark files (%1)").arg(library().errorString()));
    return *functions;
}
