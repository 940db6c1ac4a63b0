// SPDX-License-Identifier: MIT
#pragma once

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

/// The functions of libxml2's HTML parser that reading a bookmark file calls, from the library
/// loaded the first time they are asked for: only an import reads HTML, and a start of the
/// program does not load the library (its code, its relocations, its memory).
namespace LibXml {

struct Functions {
    decltype(&xmlInitParser) initParser;
    decltype(&htmlCreateMemoryParserCtxt) createMemoryParserCtxt;
    decltype(&xmlSwitchEncoding) switchEncoding;
    decltype(&htmlCtxtUseOptions) ctxtUseOptions;
    decltype(&htmlParseDocument) parseDocument;
    decltype(&htmlFreeParserCtxt) freeParserCtxt;
    decltype(&xmlStopParser) stopParser;
    decltype(&xmlStrcasecmp) strcasecmp;
};

/// The functions; loads the library at the first call (once, from any thread). Error::
/// LibraryNotLoaded, naming the library, when it or one of the functions is missing.
const Functions& functions();

} // namespace LibXml
