// SPDX-License-Identifier: MIT
#pragma once

#include "bookmarks.h"

#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

/// Links as other programs hand them over, by drag and drop or the clipboard: the formats
/// browsers, file managers and text fields give and take.
namespace LinkMime {

/// The links `data` carries, from the first of these formats that holds any:
/// text/x-moz-url (URL and title on alternate lines, UTF-16 or UTF-8), _NETSCAPE_URL (the
/// same in UTF-8), text/html (each anchor, its text the title), text/uri-list (URLs without
/// titles) and plain text whose every line is a URL with a scheme or a host name. Titles and URLs are as the
/// data has them; a title can be empty (a file URL's is then the file's name). Whether a
/// URL's scheme is taken is left to the caller.
QList<Bookmarks::Bookmark> links(const QMimeData& data);
/// The formats links() reads, in the order it tries them.
QStringList formats();

/// Puts the link into `data` for another program: text/uri-list, text/x-moz-url and
/// _NETSCAPE_URL with the title, and the URL as plain text.
void put(QMimeData& data, const QString& title, const QString& url);

} // namespace LinkMime
