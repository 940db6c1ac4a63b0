// SPDX-License-Identifier: MIT
#include "requestreader.h"

#include "singlecopy.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Nothing longer is a request: a peer that sends more without a line end is cut off.
constexpr qsizetype maxLine = 1024;
// A later start sends its request as soon as it is connected.
constexpr int idleMs = 2000;

} // namespace

RequestReader::RequestReader(int fd, QObject* parent)
    : QObject(parent), m_fd(fd), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &RequestReader::readRequests);
    QTimer::singleShot(idleMs, this, &RequestReader::drop);
}

RequestReader::~RequestReader()
{
    delete m_notifier;
    ::close(m_fd);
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
        drop();
        return;
    }
}

void RequestReader::drop()
{
    m_notifier->setEnabled(false);
    deleteLater();
}

void RequestReader::takeLines()
{
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.first(end);
        m_pending.remove(0, end + 1);
        SingleCopy::Tokens tokens;
        if (SingleCopy::readShowRequest(std::string_view(line.constData(), size_t(line.size())), tokens))
            emit showRequested(QByteArray::fromStdString(tokens.startupId),
                               QByteArray::fromStdString(tokens.activationToken));
    }
}
