// SPDX-License-Identifier: MIT
// The browser command of hopmark-links: the Browser value and the browsers installed.
#include "linkscli_browser.h"

#include "browsers.h"
#include "error.h"
#include "linkscli.h"
#include "settings.h"

#include <QTextStream>

int LinksCli::browser(const std::optional<QString>& set, QTextStream& out)
{
    SettingsKey settings = SettingsKey::open(Keys::Settings);
    const QList<Browsers::Choice> choices = Browsers::installed();
    if (set)
        writeBrowser(settings, Browsers::valueFor(choices, *set));
    const QString current = readBrowserIfAny(settings);
    // Every text quoted: one line stays one line, whatever a value or an entry holds.
    out << "Browser: " << (current.isEmpty() ? QStringLiteral("(none)") : Error::quoted(current)) << '\n';
    const qsizetype chosen = Browsers::find(choices, current);
    for (qsizetype i = 0; i < choices.size(); ++i)
        out << (i == chosen ? "* " : "  ") << Error::quoted(choices[i].id) << '\t' << Error::quoted(choices[i].name)
            << '\n';
    return Done;
}
