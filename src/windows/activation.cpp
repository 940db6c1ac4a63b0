// SPDX-License-Identifier: MIT
#include "activation.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>

namespace {

xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

/// A start-up notification message to the root window, in pieces of 20 bytes as the
/// protocol sends them, the first under _NET_STARTUP_INFO_BEGIN.
void sendStartupMessage(xcb_connection_t* connection, const QByteArray& message)
{
    const xcb_window_t root = rootOf(connection);
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    const QByteArray text = message + '\0';
    for (qsizetype sent = 0; sent < text.size(); sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = sent == 0 ? begin : more;
        std::memcpy(event.data.data8, text.constData() + sent, size_t(std::min<qsizetype>(20, text.size() - sent)));
        xcb_send_event(connection, false, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

void requestActiveWindow(xcb_connection_t* connection, xcb_window_t window, quint32 time)
{
    const xcb_window_t root = rootOf(connection);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // from an application
    event.data.data32[1] = time;
    xcb_send_event(connection, false, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

} // namespace

quint32 Activation::timeOfStartupId(const QByteArray& startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

void Activation::prepare(QWidget& window, const QByteArray& startupId, const QByteArray& activationToken)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt's Wayland window spends it on its next activation request.
        if (!activationToken.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", activationToken);
        return;
    }
    xcb_connection_t* connection = x11Connection();
    if (!connection || startupId.isEmpty())
        return;
    const auto id = xcb_window_t(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_STARTUP_ID"),
                        atom(connection, "UTF8_STRING"), 8, uint32_t(startupId.size()), startupId.constData());
    // The time of the user's action, which the window manager weighs against the time of the
    // last action in the window that has the focus.
    if (const quint32 time = timeOfStartupId(startupId))
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_USER_TIME"),
                            XCB_ATOM_CARDINAL, 32, 1, &time);
    xcb_flush(connection);
}

void Activation::activate(QWidget& window, const QByteArray& startupId)
{
    // Spent by the activation request; the programs we start must not inherit it.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qunsetenv("XDG_ACTIVATION_TOKEN");
    xcb_connection_t* connection = x11Connection();
    if (!connection || startupId.isEmpty())
        return;
    // The protocol quotes with a backslash; a token never holds a blank.
    QByteArray quoted = startupId;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    sendStartupMessage(connection, "remove: ID=" + quoted);
    requestActiveWindow(connection, xcb_window_t(window.winId()), timeOfStartupId(startupId));
    xcb_flush(connection);
}
