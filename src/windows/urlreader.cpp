// SPDX-License-Identifier: MIT
#include "urlreader.h"

#include "collation.h"
#include "textfold.h"
#include "threadpriority.h"

#include <QMetaObject>

UrlReader::UrlReader(QObject* parent) : QObject(parent) {}

UrlReader::~UrlReader()
{
    // The thread captures this, so the reader waits here for it to return before it is gone.
    stop();
}

void UrlReader::stop()
{
    // foldUrls reads m_stop as it goes, and the check after it keeps a stopped read from emitting;
    // the flag is cleared only after the join, for the next read.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_stop = false;
}

void UrlReader::read(const QString& folder, const QStringList& titles)
{
    // At most one thread runs: an earlier read is stopped and joined first, so its result never
    // arrives after a newer one.
    stop();
    m_thread = std::thread([this, folder, titles] {
        ThreadPriority::giveWay();
        TextFold fold(Collation::fromEnvironment());
        auto foldedTitles = std::make_shared<const LinkFilter::FoldedTexts>(LinkFilter::foldTitles(titles, fold));
        auto foldedUrls =
            std::make_shared<const LinkFilter::FoldedTexts>(LinkFilter::foldUrls(folder, titles, fold, m_stop));
        if (m_stop)
            return;
        // Delivered on the window's thread, unless this reader is gone by then.
        QMetaObject::invokeMethod(
            this, [this, titles, foldedTitles, foldedUrls] { emit urlsRead(titles, foldedTitles, foldedUrls); },
            Qt::QueuedConnection);
    });
}
