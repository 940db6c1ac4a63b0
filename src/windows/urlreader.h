// SPDX-License-Identifier: MIT
#pragma once

#include "linkfilter.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

/// Reads the links' URLs for finding links by words, on a thread of its own that gives way to
/// the window's: one link file after the other, each folded with its title (LinkFilter).
class UrlReader : public QObject {
    Q_OBJECT
public:
    explicit UrlReader(QObject* parent = nullptr);
    /// Stops a read under way, after the link it is reading.
    ~UrlReader() override;

    /// Reads the URLs of `titles` in `folder`, in place of a read under way.
    void read(const QString& folder, const QStringList& titles);

signals:
    /// The folded titles and URLs of `titles`, row by row.
    void urlsRead(const QStringList& titles, std::shared_ptr<const LinkFilter::FoldedTexts> foldedTitles,
                  std::shared_ptr<const LinkFilter::FoldedTexts> foldedUrls);

private:
    void stop();

    std::thread m_thread;
    std::atomic_bool m_stop = false;
};
