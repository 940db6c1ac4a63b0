// SPDX-License-Identifier: MIT
#include "titlekeeper.h"

#include "links.h"
#include "threadpriority.h"

#include <utility>

TitleKeeper::TitleKeeper(qsizetype keptFrom, QObject* parent) : QObject(parent), m_keptFrom(keptFrom), m_quiet(this)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &TitleKeeper::check);
}

TitleKeeper::~TitleKeeper()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TitleKeeper::listed(const QString& folder, const QStringList& titles)
{
    if (titles.size() < m_keptFrom) {
        m_quiet.stop();
        return;
    }
    m_folder = folder;
    m_titles = titles;
    m_quiet.start();
}

void TitleKeeper::check()
{
    // The event loop never waits for a check: a list that comes while one is under way is
    // looked at after it.
    if (m_checking) {
        m_quiet.start();
        return;
    }
    if (m_thread.joinable())
        m_thread.join();
    m_checking = true;
    // The thread shares the strings with the list, which never changes them.
    m_thread = std::thread([this, folder = m_folder, titles = std::exchange(m_titles, {})] {
        ThreadPriority::giveWay();
        TitleCache::keepChecked(TitleCache::path(), folder, titles, Links::orderName());
        m_checking = false;
    });
}
