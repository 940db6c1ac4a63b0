// SPDX-License-Identifier: MIT
// Feeds any bytes to the desktop entry parser: it must end every input, give no text with a
// control character, and every Exec it splits must give a command whose Browser value reads
// back as the same command.
#include "browsercommand.h"
#include "desktopentry.h"
#include "error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool holdsControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<DesktopEntry> entry =
        DesktopEntry::parse(bytes, {QStringLiteral("de_AT"), QStringLiteral("de")});
    if (!entry)
        return 0;
    for (const QString* text : {&entry->name, &entry->icon, &entry->exec, &entry->tryExec}) {
        if (holdsControlCharacter(*text))
            std::abort();
    }
    const std::optional<QStringList> words = DesktopEntry::splitExec(entry->exec);
    if (!words)
        return 0;
    const BrowserCommand command = BrowserCommand::fromExec(*words);
    try {
        if (!(BrowserCommand::fromValue(command.value()) == command))
            std::abort();
    } catch (const Error&) {
        std::abort(); // a value of ours that does not read back
    }
    // The URL is one argument of its own, or one word holds it.
    const QString url = QStringLiteral("http://u/");
    const QStringList arguments = command.argumentsFor(url);
    bool found = false;
    for (const QString& argument : arguments)
        found = found || argument.contains(url);
    if (!found)
        std::abort();
    return 0;
}
