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

RequestReader::RequestReader(int fd, QObject* parent) : QObject(parent), m_fd(fd) {}

RequestReader::~RequestReader()
{
    closeConnection();
}

void RequestReader::readRequests()
{
    // Never more than a line's length in all: a connection costs the event loop no more than
    // that, however much its peer sends.
    char buffer[maxLine + 1];
    for (;;) {
        const ssize_t got = ::recv(m_fd, buffer, size_t(maxLine + 1 - m_pending.size()), 0);
        if (got > 0) {
            m_pending.append(buffer, got);
            if (takeLine())
                break;
            if (m_pending.size() <= maxLine)
                continue;
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return waitForMore();
        } else if (got < 0 && errno == EINTR) {
            continue;
        }
        // The other end closed, failed, or sent no request.
        break;
    }
    drop();
}

void RequestReader::waitForMore()
{
    if (m_notifier)
        return;
    // A later start's request comes with its connection; only a connection that has not sent
    // it whole costs a watch and a timer.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RequestReader::readRequests);
    QTimer::singleShot(idleMs, this, &RequestReader::drop);
}

void RequestReader::drop()
{
    // The descriptor goes at once, not when the event loop gets round to the reader: a flood of
    // connections never piles them up.
    closeConnection();
    deleteLater();
}

void RequestReader::closeConnection()
{
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool RequestReader::takeLine()
{
    const qsizetype end = m_pending.indexOf('\n');
    if (end < 0)
        return false;
    SingleCopy::Tokens tokens;
    if (SingleCopy::readShowRequest(std::string_view(m_pending.constData(), size_t(end)), tokens))
        emit showRequested(QByteArray::fromStdString(tokens.startupId),
                           QByteArray::fromStdString(tokens.activationToken));
    return true;
}
