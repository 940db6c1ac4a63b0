// SPDX-License-Identifier: MIT
#include "singlecopy.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// connect() waits only while the running copy's queue of connections is full (a flood of
// them, or a copy that no longer runs its event loop); as long as a start waits for its lock.
constexpr int connectTimeoutMs = 10000;
constexpr int lockTimeoutMs = 10000;
constexpr long lockPollNs = 5'000'000;
// Tokens are short words; anything longer is not one.
constexpr size_t maxToken = 256;

const char* const startupIdField = "startup-id=";
const char* const activationTokenField = "activation-token=";

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

/// An X display's name as one display has it, whichever way it is spelt: ":7", ":7.0",
/// "unix:7" and "unix/:7.1" are all ":7" (the local display 7; the screen is only where a
/// window opens). A name with another host keeps its host.
std::string sameDisplay(std::string display)
{
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return display;
    std::string host = display.substr(0, colon);
    if (host.starts_with("unix/"))
        host.erase(0, 5);
    if (host == "unix")
        host.clear();
    const std::string number = display.substr(colon + 1, display.find('.', colon + 1) - (colon + 1));
    return host + ':' + number;
}

/// The display's name as part of a file name: anything but ASCII letters, digits and ":._-"
/// becomes "_", so that it never reaches outside the folder nor breaks the name apart.
std::string displayName()
{
    // DISPLAY first: a Wayland session with XWayland has both, and runs the program on X11.
    std::string display = sameDisplay(environment("DISPLAY"));
    if (display.empty())
        display = environment("WAYLAND_DISPLAY");
    for (char& c : display) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           std::strchr(":._-", c) != nullptr;
        if (!plain)
            c = '_';
    }
    return display;
}

std::string temporaryFolder()
{
    const std::string folder = environment("TMPDIR");
    return folder.size() > 1 && folder.front() == '/' ? folder : "/tmp";
}

std::optional<sockaddr_un> addressOf(const std::string& path)
{
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

bool isPlainToken(const std::string& token)
{
    if (token.empty() || token.size() > maxToken)
        return false;
    for (const char c : token)
        if (c < '!' || c > '~')
            return false;
    return true;
}

/// The tokens, each dropped unless it is a plain token.
SingleCopy::Tokens plainTokens(SingleCopy::Tokens tokens)
{
    if (!isPlainToken(tokens.startupId))
        tokens.startupId.clear();
    if (!isPlainToken(tokens.activationToken))
        tokens.activationToken.clear();
    return tokens;
}

/// Whether `fd` is still the file at `path`: the copy that held the lock before may have
/// removed it in the meantime, and a newer copy may lock a new file of that name.
bool isStillThere(int fd, const std::string& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

long long monotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

/// The open lock file, locked, or -1 when it cannot be had within lockTimeoutMs.
int takeLock(const std::string& path)
{
    const long long deadline = monotonicMs() + lockTimeoutMs;
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return -1;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (locked && isStillThere(fd, path))
            return fd;
        const bool busy = locked || errno == EWOULDBLOCK || errno == EINTR;
        ::close(fd);
        if (!busy || monotonicMs() > deadline)
            return -1;
        const timespec pause{0, lockPollNs};
        ::nanosleep(&pause, nullptr);
    }
}

/// Outside text as a message may quote it: control characters and bytes past ASCII escaped.
std::string printable(const std::string& text)
{
    std::string shown;
    for (const unsigned char c : text) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        shown += c >= ' ' && c < 0x7f ? std::string(1, char(c)) : std::string(escaped);
    }
    return shown;
}

} // namespace

namespace SingleCopy {

bool isPrivateFolder(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 07777) == 0700;
}

Place place()
{
    const std::string name = "/hopmark-" + std::to_string(::geteuid()) + "-" + displayName();
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/' && isPrivateFolder(runtime))
        return {runtime + name, {}};
    // A name another user may have taken first: it is used only when it turns out ours.
    const std::string folder = temporaryFolder() + "/hopmark-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {{}, folder + ": " + std::strerror(errno)};
    if (!isPrivateFolder(folder))
        return {{}, folder + " is not a folder of this user's that only this user may enter"};
    return {folder + name, {}};
}

bool isOwnSocket(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}

bool isOwnPeer(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

Tokens tokensFromEnvironment()
{
    return plainTokens({environment("DESKTOP_STARTUP_ID"), environment("XDG_ACTIVATION_TOKEN")});
}

std::string showRequest(const Tokens& tokens)
{
    std::string request = "show";
    if (isPlainToken(tokens.startupId))
        request += std::string(" ") + startupIdField + tokens.startupId;
    if (isPlainToken(tokens.activationToken))
        request += std::string(" ") + activationTokenField + tokens.activationToken;
    return request + "\n";
}

bool readShowRequest(std::string_view line, Tokens& tokens)
{
    tokens = {};
    size_t end = line.find(' ');
    if (line.substr(0, end) != "show")
        return false;
    while (end != std::string_view::npos) {
        const size_t start = end + 1;
        end = line.find(' ', start);
        const std::string_view field = line.substr(start, end == std::string_view::npos ? end : end - start);
        const auto valueOf = [field](std::string_view name) {
            return std::string(field.substr(std::min(name.size(), field.size())));
        };
        // Fields this copy does not know are passed over: a newer copy may send more.
        if (field.starts_with(startupIdField))
            tokens.startupId = valueOf(startupIdField);
        else if (field.starts_with(activationTokenField))
            tokens.activationToken = valueOf(activationTokenField);
    }
    tokens = plainTokens(tokens);
    return true;
}

StartLock::StartLock(const std::string& socket) : m_path(socket + ".lock"), m_fd(takeLock(m_path)) {}

StartLock::~StartLock()
{
    release();
}

void StartLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so that no lock file stays behind.
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
}

bool askRunningCopy(const std::string& socket, const Tokens& tokens)
{
    const auto address = addressOf(socket);
    // No socket, or one that is not this user's: no copy of ours listens there.
    if (!address || !isOwnSocket(socket))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A running copy may not have taken earlier connections yet.
    const timeval timeout{connectTimeoutMs / 1000, (connectTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // A socket no copy listens on (a crashed copy's) fails here at once.
    bool handed = ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 && isOwnPeer(fd);
    if (handed) {
        const std::string request = showRequest(tokens);
        handed = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    }
    ::close(fd);
    return handed;
}

Start::Start() = default;

Start::~Start() = default;

bool Start::handOver()
{
    m_place = place();
    if (m_place.socket.empty()) {
        std::fprintf(stderr, "hopmark: starting without the single-copy check: %s\n",
                     printable(m_place.problem).c_str());
        return false;
    }
    // Two copies started at the same moment would both find no one listening; the second
    // waits here until the first listens.
    m_lock = std::make_unique<StartLock>(m_place.socket);
    if (!m_lock->isHeld())
        std::fprintf(stderr, "hopmark: could not lock %s, starting anyway\n", printable(m_lock->path()).c_str());
    return askRunningCopy(m_place.socket, tokensFromEnvironment());
}

void Start::releaseLock()
{
    m_lock.reset();
}

} // namespace SingleCopy
