// SPDX-License-Identifier: MIT
#include "displaycheck.h"

#include <cstdlib>
#include <string_view>

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

/// The value of Qt's option `name` (-name value, --name value, -name=value), or nullptr.
const char* option(int argc, char* argv[], std::string_view name)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--"))
            argument.remove_prefix(2);
        else if (argument.starts_with("-"))
            argument.remove_prefix(1);
        else
            continue;
        if (argument == name && i + 1 < argc)
            return argv[i + 1];
        if (argument.starts_with(name) && argument.substr(name.size()).starts_with("="))
            return argument.data() + name.size() + 1;
    }
    return nullptr;
}

/// Whether the platform chosen is X11 alone, Qt's default here: a Wayland platform finds its
/// compositor's default socket by itself, and the others (offscreen, vnc...) need no display.
bool needsX11Display(int argc, char* argv[])
{
    const char* platform = option(argc, argv, "platform");
    if (!platform)
        platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform)
        return true;
    std::string_view list = platform;
    while (!list.empty()) {
        const size_t end = list.find(';');
        const std::string_view name = list.substr(0, end);
        if (!name.starts_with("xcb"))
            return false;
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return true;
}

} // namespace

std::string DisplayCheck::missing(int argc, char* argv[])
{
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || option(argc, argv, "display") || !needsX11Display(argc, argv))
        return {};
    return "hopmark: cannot connect to a display (DISPLAY is not set)";
}
