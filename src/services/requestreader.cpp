// SPDX-License-Identifier: MIT
#include "requestreader.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Nothing longer is a request: a peer that sends more without a line end is cut off.
constexpr qsizetype maxLine = 64;

} // namespace

RequestReader::RequestReader(int fd, QObject* parent)
    : QObject(parent), m_fd(fd), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &RequestReader::readRequests);
}

RequestReader::~RequestReader()
{
    delete m_notifier;
    ::close(m_fd);
}

QByteArray RequestReader::showRequest()
{
    return QByteArrayLiteral("show\n");
}

void RequestReader::readRequests()
{
    char buffer[256];
    for (;;) {
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            m_pending.append(buffer, got);
            takeLines();
            if (m_pending.size() <= maxLine)
                continue;
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else if (got < 0 && errno == EINTR) {
            continue;
        }
        // The other end closed, failed, or sent no request.
        m_notifier->setEnabled(false);
        deleteLater();
        return;
    }
}

void RequestReader::takeLines()
{
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const bool show = m_pending.first(end + 1) == showRequest();
        m_pending.remove(0, end + 1);
        if (show)
            emit showRequested();
    }
}
