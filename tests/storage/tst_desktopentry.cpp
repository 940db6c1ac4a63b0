// SPDX-License-Identifier: MIT
// Desktop entries as the browser chooser reads them, and the Browser value's command.
#include "browsercommand.h"
#include "desktopentry.h"
#include "error.h"

#include <QTest>

#include <optional>

namespace {

// Group header and type line that most rows put first.
const QByteArray head = "[Desktop Entry]\nType=Application\n";

/// Each field of an entry that matters, "-" for no entry at all.
QString shown(const std::optional<DesktopEntry>& entry)
{
    if (!entry)
        return QStringLiteral("-");
    // Eight fields in a fixed order: type, name, icon, exec, tryExec, MIME types joined by "|",
    // then "hidden" and "nodisplay"; the browser row shows as "Application / Web / web / web %u /
    // / text/html|x-scheme-handler/http /  / ".
    return QStringList{entry->type,
                       entry->name,
                       entry->icon,
                       entry->exec,
                       entry->tryExec,
                       entry->mimeTypes.join(u'|'),
                       entry->hidden ? QStringLiteral("hidden") : QString(),
                       entry->noDisplay ? QStringLiteral("nodisplay") : QString()}
        .join(QStringLiteral(" / "));
}

} // namespace

class TestDesktopEntry : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void localeKeys_data();
    void localeKeys();
    void splitExec_data();
    void splitExec();
    void command_data();
    void command();
    void valueForms_data();
    void valueForms();
    void aBadCommandLineValueIsRefused();
};

// Each row gives the shown() form of the parsed entry; parse is handed the locale keys de_AT then
// de.
void TestDesktopEntry::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fields");

    QTest::newRow("browser") << head + "Name=Web\nIcon=web\nExec=web %u\nMimeType=text/html;x-scheme-handler/http;\n"
                             << "Application / Web / web / web %u /  / text/html|x-scheme-handler/http /  / ";
    // Comment and blank lines before the group are skipped, blanks around "=" and around the value
    // are trimmed, and CR is dropped from line ends.
    QTest::newRow("comments, blanks around =, CR LF")
        << QByteArray("# made by hand\r\n\r\n[Desktop Entry]\r\nType = Application\r\n  Name =  Web  \r\nExec=web\r\n")
        << "Application / Web /  / web /  /  /  / ";
    QTest::newRow("string escapes") << head + "Name=a\\sb\\\\c\\qd\nExec=web \"\\\\\\\\\" \\\\$\n"
                                    << "Application / a b\\c\\qd /  / web \"\\\\\" \\$ /  /  /  / ";
    // In a list \; is a literal semicolon, ; separates, and empty items are dropped: "a\;b;c;;"
    // gives "a;b" and "c".
    QTest::newRow("list escapes") << head + "Name=W\nMimeType=a\\;b;c;;\n"
                                  << "Application / W /  /  /  / a;b|c /  / ";
    QTest::newRow("an escaped backslash before a list's separator") << head + "Name=W\nMimeType=a\\\\;b\\;c;d\\\n"
                                                                    << "Application / W /  /  /  / a\\|b;c|d\\ /  / ";
    // Keys in a later group such as a desktop action are ignored.
    QTest::newRow("other groups after it") << head + "Name=W\n[Desktop Action new]\nName=New\nExec=other\n"
                                           << "Application / W /  /  /  /  /  / ";
    // A repeated key keeps its first value.
    QTest::newRow("first key wins") << head + "Name=First\nName=Second\n"
                                    << "Application / First /  /  /  /  /  / ";
    QTest::newRow("hidden, not displayed, try") << head + "Name=W\nHidden=true\nNoDisplay=true\nTryExec=w\n"
                                                << "Application / W /  /  / w /  / hidden / nodisplay";
    QTest::newRow("false is false") << head + "Name=W\nHidden=false\nNoDisplay=0\n"
                                    << "Application / W /  /  /  /  /  / ";
    // Name[de_AT] wins because de_AT comes first among the keys given to parse; Name[de] is the
    // second choice and plain Name the fallback.
    QTest::newRow("translations") << head + "Name=Web\nName[de]=Netz\nName[de_AT]=Netz AT\nName[fr]=Toile\n"
                                  << "Application / Netz AT /  /  /  /  /  / ";

    // Each "-" row refuses the whole entry: the Desktop Entry group missing or not first, a key
    // before it, a line with no key, an empty key, bytes that are not UTF-8, NUL or other control
    // characters such as ESC, an escaped line end in a value, or binary data.
    QTest::newRow("empty") << QByteArray() << "-";
    QTest::newRow("another group first") << QByteArray("[Other]\nA=b\n[Desktop Entry]\nName=W\n") << "-";
    QTest::newRow("key before the group") << QByteArray("Name=W\n[Desktop Entry]\n") << "-";
    QTest::newRow("a line that is no key") << head + "Name=W\nthis is no key\n"
                                           << "-";
    QTest::newRow("no key before =") << head + "=W\n"
                                     << "-";
    QTest::newRow("not UTF-8") << head + "Name=W\xff\n"
                               << "-";
    QTest::newRow("NUL") << head + QByteArray("Name=W\0x\n", 9) << "-";
    QTest::newRow("escape character") << head + "Name=\x1b[31mW\n"
                                      << "-";
    QTest::newRow("escaped line end in the name") << head + "Name=W\\nX\nExec=w\n"
                                                  << "-";
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01",
                                          7)
                            << "-";
}

void TestDesktopEntry::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fields);
    QCOMPARE(shown(DesktopEntry::parse(bytes, {QStringLiteral("de_AT"), QStringLiteral("de")})), fields);
}

// The encoding is dropped and keys run from most to least specific: "de_AT.UTF-8@euro" gives
// de_AT@euro, de_AT, de@euro, de; C and POSIX give none.
void TestDesktopEntry::localeKeys_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("all parts") << "de_AT.UTF-8@euro" << QStringList{"de_AT@euro", "de_AT", "de@euro", "de"};
    QTest::newRow("country") << "pt_BR.UTF-8" << QStringList{"pt_BR", "pt"};
    QTest::newRow("language") << "fr" << QStringList{"fr"};
    QTest::newRow("modifier") << "sr@latin" << QStringList{"sr@latin", "sr"};
    QTest::newRow("C") << "C.UTF-8" << QStringList{};
    QTest::newRow("POSIX") << "POSIX" << QStringList{};
}

void TestDesktopEntry::localeKeys()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, keys);
    QCOMPARE(DesktopEntry::localeKeys(locale), keys);
}

void TestDesktopEntry::splitExec_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("words"); // {"-"} for none
    QTest::newRow("plain") << "firefox-esr %u" << QStringList{"firefox-esr", "%u"};
    QTest::newRow("blanks between") << "  a   b  " << QStringList{"a", "b"};
    QTest::newRow("quoted blanks") << "\"/opt/My Browser/b\" %U" << QStringList{"/opt/My Browser/b", "%U"};
    QTest::newRow("escapes in quotes") << R"("a\"b\`c\$d\\e\x")" << QStringList{R"(a"b`c$d\e\x)"};
    // A quoted part may sit inside a word and joins the text around it.
    QTest::newRow("quotes inside a word") << "--class=\"A B\"x" << QStringList{"--class=A Bx"};
    // Empty quotes yield an empty word, not nothing.
    QTest::newRow("empty quotes") << "a \"\" b" << QStringList{"a", "", "b"};
    QTest::newRow("no shell") << "a ; rm -rf ~ $(x) | y" << QStringList{"a", ";", "rm", "-rf", "~", "$(x)", "|", "y"};
    QTest::newRow("quote never closed") << "a \"b c" << QStringList{"-"};
    QTest::newRow("empty") << "" << QStringList{"-"};
    QTest::newRow("blanks only") << "   " << QStringList{"-"};
}

void TestDesktopEntry::splitExec()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, words);
    QCOMPARE(DesktopEntry::splitExec(exec).value_or(QStringList{QStringLiteral("-")}), words);
}

// fromExec turns split Exec words into the stored Browser value: a program whose only other word
// is a URL or file code is stored bare; otherwise each word is double-quoted, a %u not in last
// place stays unquoted, and other field codes are removed.
void TestDesktopEntry::command_data()
{
    QTest::addColumn<QStringList>("words");   // an entry's Exec, split
    QTest::addColumn<QString>("value");       // the Browser value it stores
    QTest::addColumn<QStringList>("started"); // the program and arguments that open http://a/b

    QTest::newRow("URL last") << QStringList{"/usr/lib/firefox-esr/firefox-esr", "%u"}
                              << "/usr/lib/firefox-esr/firefox-esr"
                              << QStringList{"/usr/lib/firefox-esr/firefox-esr", "http://a/b"};
    QTest::newRow("list of URLs") << QStringList{"chromium", "%U"} << "chromium"
                                  << QStringList{"chromium", "http://a/b"};
    QTest::newRow("a file") << QStringList{"viewer", "%f"} << "viewer" << QStringList{"viewer", "http://a/b"};
    QTest::newRow("no field code") << QStringList{"opener"} << "opener" << QStringList{"opener", "http://a/b"};
    QTest::newRow("blanks in the program") << QStringList{"/opt/My Browser/b", "%u"} << "/opt/My Browser/b"
                                           << QStringList{"/opt/My Browser/b", "http://a/b"};
    // %u is not last here, so it stays in the value unquoted, while "@@u" and "@@" are quoted
    // words.
    QTest::newRow("fixed arguments")
        << QStringList{"/usr/bin/flatpak", "run", "--branch=stable", "org.mozilla.firefox", "@@u", "%u", "@@"}
        << R"("/usr/bin/flatpak" "run" "--branch=stable" "org.mozilla.firefox" "@@u" %u "@@")"
        << QStringList{"/usr/bin/flatpak", "run", "--branch=stable", "org.mozilla.firefox", "@@u", "http://a/b", "@@"};
    // Removing %i, %c, %k, %U and %F leaves %u last, and a URL code in last place is left out of
    // the value because the URL goes last anyway; "--name=%c" becomes "--name=".
    QTest::newRow("other field codes removed") << QStringList{"web", "%i", "--name=%c", "%k", "%u", "%U", "%F"}
                                               << R"("web" "--name=")" << QStringList{"web", "--name=", "http://a/b"};
    QTest::newRow("URL inside a word") << QStringList{"web", "--url=%u", "--new"} << R"("web" "--url=%u" "--new")"
                                       << QStringList{"web", "--url=http://a/b", "--new"};
    // %% in Exec is a literal percent and stays %% in the value; the lone % of "50%" is doubled
    // there; when started, each becomes one %.
    QTest::newRow("percent signs") << QStringList{"we%%b", "--zoom=100%%", "50%", "%u"}
                                   << R"("we%%b" "--zoom=100%%" "50%%")"
                                   << QStringList{"we%b", "--zoom=100%", "50%", "http://a/b"};
    // Inside the quoted value a double quote, backtick, dollar sign and backslash each get a
    // backslash in front.
    QTest::newRow("quoting characters") << QStringList{"web", "a \"b\" `c` $d \\e", "%u"}
                                        << R"("web" "a \"b\" \`c\` \$d \\e")"
                                        << QStringList{"web", "a \"b\" `c` $d \\e", "http://a/b"};
    QTest::newRow("an empty argument") << QStringList{"web", "", "%u"} << R"("web" "")"
                                       << QStringList{"web", "", "http://a/b"};
    // A bare value starting with a double quote would read as a command line, so this program is
    // stored quoted with its quote escaped.
    QTest::newRow("a program starting with a quote")
        << QStringList{"\"web", "%u"} << R"("\"web")" << QStringList{"\"web", "http://a/b"};
}

// Three checks: the value, a round trip through fromValue back to an equal command, and the
// arguments that fromValue's command passes for one URL.
void TestDesktopEntry::command()
{
    QFETCH(QStringList, words);
    QFETCH(QString, value);
    QFETCH(QStringList, started);
    const BrowserCommand command = BrowserCommand::fromExec(words);
    QCOMPARE(command.value(), value);
    // The value reads back as the same command, which the URL goes into as one argument.
    const BrowserCommand stored = BrowserCommand::fromValue(value);
    QCOMPARE(stored, command);
    QCOMPARE(QStringList{stored.program} + stored.argumentsFor(QStringLiteral("http://a/b")), started);
}

// A value not starting with a double quote is taken whole as the program, blanks, percent signs,
// quotes and apparent arguments included, and the URL is appended; one starting with a quote is
// split as a command line with %u replaced, so "\"b\" %u \"--x\"" gives b, the URL, then --x. The
// URL's blank never splits it.
void TestDesktopEntry::valueForms_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("started"); // to open "http://x y/"
    // A program as the file dialog or a hand gives it: taken whole, whatever it holds.
    QTest::newRow("path with blanks") << "/opt/My Browser/the browser"
                                      << QStringList{"/opt/My Browser/the browser", "http://x y/"};
    QTest::newRow("percent sign and quote inside")
        << "/opt/100% \"b\"" << QStringList{"/opt/100% \"b\"", "http://x y/"};
    QTest::newRow("looks like arguments")
        << "firefox --private-window" << QStringList{"firefox --private-window", "http://x y/"};
    // A command line, as a hand may type it too.
    QTest::newRow("command line") << "\"firefox\" --private-window %u"
                                  << QStringList{"firefox", "--private-window", "http://x y/"};
    QTest::newRow("command line, URL first") << "\"b\" %u \"--x\"" << QStringList{"b", "http://x y/", "--x"};
}

void TestDesktopEntry::valueForms()
{
    QFETCH(QString, value);
    QFETCH(QStringList, started);
    const BrowserCommand command = BrowserCommand::fromValue(value);
    QCOMPARE(QStringList{command.program} + command.argumentsFor(QStringLiteral("http://x y/")), started);
}

// A command-line value whose quote is never closed throws InvalidArgument with the value in its
// description; reaching QFAIL means nothing was thrown.
void TestDesktopEntry::aBadCommandLineValueIsRefused()
{
    try {
        BrowserCommand::fromValue(QStringLiteral("\"/opt/b --x"));
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.number(), int(Error::InvalidArgument));
        QVERIFY2(error.description().contains(QLatin1String("\"/opt/b --x")), qPrintable(error.description()));
    }
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
