// SPDX-License-Identifier: MIT
#include "printable.h"

#include "links.h"

QString printable(const QString& text)
{
    QString shown;
    // Each character yields one or more in the result, so the input's size is the least room the
    // result needs.
    shown.reserve(text.size());
    for (const QChar c : text) {
        // Tab, LF and CR are control characters too, so they are tested before Other_Control to
        // keep their short escapes; ESC, for one, becomes "\x1b", padded to two hex digits.
        if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (Links::isDirectionControl(c) || Links::isLayoutSeparator(c))
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}
