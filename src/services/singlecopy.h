// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

/// The plain half of the single-copy check: where the socket is, who may be behind it, and a
/// later start's request to the running copy. Nothing here uses Qt, so that a later start
/// hands over before it loads the window system's libraries, let alone opens the display.
namespace SingleCopy {

/// The start-up tokens the desktop gave this start; the running copy hands them to the window
/// manager, which then gives its window the focus the key press asked for.
struct Tokens {
    std::string startupId;       // X11: DESKTOP_STARTUP_ID
    std::string activationToken; // Wayland: XDG_ACTIVATION_TOKEN
};

/// The socket's place, or why there is none.
struct Place {
    std::string socket;
    std::string problem;
};

/// The socket of this user on this display, in a folder that no other user can have made or
/// can enter: the runtime folder when it is a folder of this user's, not a link, mode 0700;
/// else a folder of ours under the temporary folder, made and checked the same way.
Place place();

/// Whether a folder is one only this user can use: a folder (not a link), the user's, 0700.
bool isPrivateFolder(const std::string& path);

/// Whether `path` is a socket of this user's (a link is not one).
bool isOwnSocket(const std::string& path);
/// Whether the process at the other end of the connected socket `fd` runs as this user.
bool isOwnPeer(int fd);

/// The tokens of this process's environment; a token that is not a plain run of printable
/// characters is left out.
Tokens tokensFromEnvironment();
/// The request a later start sends, one line.
std::string showRequest(const Tokens& tokens);
/// Reads one request line (without its line end): true, with the tokens it carried, for a
/// show request; false for anything else.
bool readShowRequest(std::string_view line, Tokens& tokens);

/// Held from before a start asks for a running copy until it listens itself (or ends), so
/// that of two starts at the same moment the second finds the first listening. The kernel
/// lets go of a crashed copy's lock; a lock that cannot be had within a few seconds is
/// given up on, and the start goes on.
class StartLock {
public:
    explicit StartLock(const std::string& socket);
    ~StartLock();
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

    bool isHeld() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }
    /// Removes the lock file and lets go of it; nothing when it is not held.
    void release();

private:
    std::string m_path;
    int m_fd = -1;
};

/// Asks the copy listening on `socket` to show its window, passing `tokens` on; true when a
/// copy of this user's took the request. A socket of another user's, or a peer running as
/// another user, is never handed anything.
bool askRunningCopy(const std::string& socket, const Tokens& tokens);

/// A start's side of the check, done once: find the place, take the lock, ask a running copy.
/// When none answers, the lock stays held until this start listens itself.
class Start {
public:
    Start();
    ~Start();
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    /// True when a running copy took the request, passing on this start's tokens: this start
    /// is then to end. Says on standard error when this start runs without the check.
    bool handOver();
    /// Where to listen; empty when this start runs without the check.
    const std::string& socket() const { return m_place.socket; }
    /// Lets go of the lock, once this start listens (or cannot).
    void releaseLock();

private:
    Place m_place;
    std::unique_ptr<StartLock> m_lock;
};

} // namespace SingleCopy
