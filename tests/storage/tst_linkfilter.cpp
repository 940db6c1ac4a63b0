// SPDX-License-Identifier: MIT
// Finding links by words: folding as a language does, which links are found, and their order.
#include "linkfilter.h"
#include "testenv.h"
#include "textfold.h"

#include <QTest>

#include <atomic>

namespace {

// Titles and URLs side by side: the same index is the same link.
struct Links {
    QStringList titles;
    QStringList urls;
};

Links someLinks()
{
    // The Straße link's URL is percent-encoded. The last URL holds a %FF, which the 'bytes that
    // are no text stay encoded' row expects to remain encoded.
    return {{"Arch Wiki", "Ärzte ohne Grenzen", "GitHub - bob/qt", "GitHub - qt/qtbase: Bob's issue",
             "Qt bugs: issue 42 by bob", "r-pipewire - Reddit", "Tagesschau – Nachrichten", "Straße",
             "Wiki of the arch"},
            {"https://wiki.archlinux.org/", "https://www.aerzte-ohne-grenzen.de/", "https://github.com/bob/qt",
             "https://github.com/qt/qtbase/issues/7", "https://bugreports.qt.io/browse/QTBUG-42",
             "https://www.reddit.com/r/pipewire/", "https://www.tagesschau.de/",
             "https://de.wikipedia.org/wiki/Stra%C3%9Fe", "https://example.org/%FF"}};
}

// Turns row numbers into titles in the order given, so a ranked order can be compared.
QStringList titlesOf(const std::vector<uint32_t>& rows, const QStringList& titles)
{
    QStringList found;
    for (const uint32_t row : rows)
        found << titles.at(qsizetype(row));
    return found;
}

// Writes each URL into a link file named 'link N', then folds them back in the same order, so
// entry i matches URL i.
LinkFilter::FoldedTexts foldedUrls(TextFold& fold, const QStringList& urls)
{
    TestEnvironment env;
    env.provision();
    QStringList titles;
    for (qsizetype i = 0; i < urls.size(); ++i) {
        titles << QStringLiteral("link %1").arg(i);
        env.putLinkFile(titles.last(), "\"" + urls.at(i).toUtf8() + "\"\r\n");
    }
    // stop stays false, so every file is read.
    const std::atomic_bool stop = false;
    return LinkFilter::foldUrls(env.linkFolder(), titles, fold, stop);
}

} // namespace

class TestLinkFilter : public QObject {
    Q_OBJECT

private slots:
    void foldsAsTheLanguageDoes_data();
    void foldsAsTheLanguageDoes();
    void findsEveryWordInTitleOrUrl_data();
    void findsEveryWordInTitleOrUrl();
    void withoutUrlsOnlyTitlesAreSearched();
    void moreLettersSearchOnlyTheFindsBefore();
    void aNarrowerQueryIsKnown_data();
    void aNarrowerQueryIsKnown();
    void anUnreadableLinkHasAnEmptyUrl();
    void aStoppedReadEndsEarly();
};

void TestLinkFilter::foldsAsTheLanguageDoes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    // The C locale lowers case and drops accents. de_DE does the same with Ä, while sv_SE keeps ä
    // as a letter of its own. ß folds to ss, a decomposed accent folds like the composed one, and
    // the fi ligature becomes 'fi'. A soft hyphen vanishes and an en dash stays.
    QTest::newRow("ASCII loses its case") << "C"
                                          << "ARCH Wiki 42"
                                          << "arch wiki 42";
    QTest::newRow("accents go, root") << "C"
                                      << "Ärzte Café"
                                      << "arzte cafe";
    QTest::newRow("German") << "de_DE"
                            << "Ärzte"
                            << "arzte";
    QTest::newRow("Swedish keeps ä apart") << "sv_SE"
                                           << "Ärzte"
                                           << "ärzte";
    QTest::newRow("sharp s") << "de_DE"
                             << "STRASSE Straße"
                             << "strasse strasse";
    QTest::newRow("decomposed accent") << "C" << QString("A\u0308rzte") << "arzte";
    QTest::newRow("ligature") << "C" << QString("\uFB01le") << "file";
    QTest::newRow("soft hyphen ignored") << "C" << QString("pipe\u00ADwire") << "pipewire";
    QTest::newRow("en dash stays") << "C" << QString("a \u2013 b") << QString("a \u2013 b");
    QTest::newRow("Greek case") << "C" << QString("ΑΘΗΝΑ") << QString("αθηνα");
}

void TestLinkFilter::foldsAsTheLanguageDoes()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, folded);
    // 'C' rows use QLocale::c(). fold returns UTF-8 bytes, which fromUtf8 reads back for the
    // comparison.
    TextFold fold(locale == QLatin1String("C") ? QLocale::c() : QLocale(locale));
    QCOMPARE(QString::fromUtf8(fold.fold(text)), folded);
}

void TestLinkFilter::findsEveryWordInTitleOrUrl_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // A link is found only if every typed word occurs in its title or its URL.
    QTest::newRow("a word inside a title") << "pipewire" << QStringList{"r-pipewire - Reddit"};
    QTest::newRow("after a dash") << "nachrichten" << QStringList{"Tagesschau – Nachrichten"};
    QTest::newRow("without the accent") << "arz" << QStringList{"Ärzte ohne Grenzen"};
    QTest::newRow("other case, two words") << "ARCH wiki" << QStringList{"Arch Wiki", "Wiki of the arch"};
    QTest::newRow("words in any order") << "bob qt issue"
                                        << QStringList{"GitHub - qt/qtbase: Bob's issue", "Qt bugs: issue 42 by bob"};
    QTest::newRow("a word of the URL only") << "archlinux" << QStringList{"Arch Wiki"};
    // For 'wiki', a title starting with it comes first, then a title with a word starting with it,
    // then a link matched only in its URL. Ties keep list order, as in the 'ithub' row.
    QTest::newRow("title starts, then a word starts, then the rest")
        << "wiki" << QStringList{"Wiki of the arch", "Arch Wiki", "Straße"};
    QTest::newRow("inside a word is the rest")
        << "ithub" << QStringList{"GitHub - bob/qt", "GitHub - qt/qtbase: Bob's issue"};
    // The decoded URL is searched, so 'straße' finds the Straße link through its URL.
    QTest::newRow("a percent-encoded URL is searched decoded") << "straße" << QStringList{"Straße"};
    QTest::newRow("bytes that are no text stay encoded") << "%ff" << QStringList{"Wiki of the arch"};
    QTest::newRow("the typed phrase starts the title")
        << "github - b" << QStringList{"GitHub - bob/qt", "GitHub - qt/qtbase: Bob's issue"};
    QTest::newRow("nothing") << "arch zebra" << QStringList{};
    // A query of blanks has no words and is empty, so find is never called for it.
    QTest::newRow("blanks only: no words") << "   " << QStringList{};
}

void TestLinkFilter::findsEveryWordInTitleOrUrl()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    TextFold fold(QLocale::c());
    const Links links = someLinks();
    const LinkFilter::FoldedTexts titles = LinkFilter::foldTitles(links.titles, fold);
    const LinkFilter::FoldedTexts urls = foldedUrls(fold, links.urls);
    // There is one folded URL for each title.
    QCOMPARE(urls.size(), titles.size());

    const LinkFilter::Query query = LinkFilter::query(typed, fold);
    if (query.isEmpty()) {
        QVERIFY(found.isEmpty());
        return;
    }
    const LinkFilter::Found result = LinkFilter::find(query, titles, urls);
    // shown is in ranked order; rows must be the same set in list order.
    QCOMPARE(titlesOf(result.shown, links.titles), found);
    // The same rows in the list's order.
    std::vector<uint32_t> sorted = result.shown;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(result.rows, sorted);
}

void TestLinkFilter::withoutUrlsOnlyTitlesAreSearched()
{
    TextFold fold(QLocale::c());
    const Links links = someLinks();
    const LinkFilter::FoldedTexts titles = LinkFilter::foldTitles(links.titles, fold);
    // With an empty URL list only titles are searched, so 'archlinux', found only in a URL, finds
    // nothing.
    const LinkFilter::Found result = LinkFilter::find(LinkFilter::query(u"arch", fold), titles, {});
    QCOMPARE(titlesOf(result.shown, links.titles), (QStringList{"Arch Wiki", "Wiki of the arch"}));
    QVERIFY(LinkFilter::find(LinkFilter::query(u"archlinux", fold), titles, {}).shown.empty());
}

void TestLinkFilter::moreLettersSearchOnlyTheFindsBefore()
{
    TextFold fold(QLocale::c());
    const Links links = someLinks();
    const LinkFilter::FoldedTexts titles = LinkFilter::foldTitles(links.titles, fold);
    const LinkFilter::Found broad = LinkFilter::find(LinkFilter::query(u"i", fold), titles, {});
    const LinkFilter::Query narrower = LinkFilter::query(u"issue", fold);
    // The rows found for 'i' become the only candidates for 'issue', and the result must equal a
    // full search.
    const LinkFilter::Found narrow = LinkFilter::find(narrower, titles, {}, &broad.rows);
    QCOMPARE(titlesOf(narrow.shown, links.titles),
             titlesOf(LinkFilter::find(narrower, titles, {}).shown, links.titles));
    // Only those: a link left out before is not searched again.
    const std::vector<uint32_t> withoutFirst(broad.rows.cbegin() + 1, broad.rows.cend());
    // With the first candidate dropped, the dropped row is not found even though it matches. Every
    // remaining row holds 'i', so all of them come back.
    const LinkFilter::Found within = LinkFilter::find(LinkFilter::query(u"i", fold), titles, {}, &withoutFirst);
    QCOMPARE(within.rows, withoutFirst);
}

void TestLinkFilter::aNarrowerQueryIsKnown_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("narrows");
    // In these rows a query narrows an earlier one when each earlier word is continued by some
    // word now, order aside. A shorter word or an unrelated word does not narrow.
    QTest::newRow("a letter more") << "arc"
                                   << "arch" << true;
    QTest::newRow("a word more") << "arch"
                                 << "arch wiki" << true;
    QTest::newRow("a word longer, in another order") << "wi arch"
                                                     << "arch wiki" << true;
    QTest::newRow("a letter less") << "arch"
                                   << "arc" << false;
    QTest::newRow("another word") << "arch"
                                  << "wiki" << false;
}

void TestLinkFilter::aNarrowerQueryIsKnown()
{
    QFETCH(QString, before);
    QFETCH(QString, now);
    QFETCH(bool, narrows);
    TextFold fold(QLocale::c());
    // narrows is asked of the new query, with the earlier one as its argument.
    QCOMPARE(LinkFilter::query(now, fold).narrows(LinkFilter::query(before, fold)), narrows);
}

void TestLinkFilter::anUnreadableLinkHasAnEmptyUrl()
{
    TestEnvironment env;
    env.provision();
    // An empty file and a missing one ('Gone') each give an empty URL in their place, so the list
    // stays aligned with the titles.
    env.putLinkFile("Empty", "");
    env.putLinkFile("Good", "\"http://Good/\"\r\n");
    TextFold fold(QLocale::c());
    const std::atomic_bool stop = false;
    const LinkFilter::FoldedTexts urls = LinkFilter::foldUrls(env.linkFolder(), {"Empty", "Gone", "Good"}, fold, stop);
    QCOMPARE(urls.size(), 3);
    QCOMPARE(urls.at(0), std::string_view());
    QCOMPARE(urls.at(1), std::string_view());
    // The good URL comes back folded to lower case.
    QCOMPARE(urls.at(2), std::string_view("http://good/"));
}

void TestLinkFilter::aStoppedReadEndsEarly()
{
    TestEnvironment env;
    env.provision();
    env.putLinkFile("Good", "\"http://good/\"\r\n");
    TextFold fold(QLocale::c());
    // With stop already set, reading ends at once and nothing is returned, not even for the
    // readable links.
    const std::atomic_bool stop = true;
    QCOMPARE(LinkFilter::foldUrls(env.linkFolder(), {"Good", "Good"}, fold, stop).size(), 0);
}

QTEST_GUILESS_MAIN(TestLinkFilter)
#include "tst_linkfilter.moc"
