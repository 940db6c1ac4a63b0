// SPDX-License-Identifier: MIT
#include "error.h"

#include <QTest>

// Checks Error::quoted for text and for raw bytes, and that an Error's description and what() come
// out already quoted.
class TestError : public QObject {
    Q_OBJECT

private slots:
    void quotedText_data();
    void quotedText();
    void quotedBytes_data();
    void quotedBytes();
    void descriptionsAreShown();
};

void TestError::quotedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QStringLiteral("/usr/bin/firefox") << QStringLiteral("/usr/bin/firefox");
    QTest::newRow("accents and beyond the BMP")
        << QStringLiteral("caf\u00e9 \U0001F516") << QStringLiteral("caf\u00e9 \U0001F516");
    QTest::newRow("escape sequence") << QStringLiteral("\x1b[31mRED") << QStringLiteral("\\x1b[31mRED");
    QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("x") << QStringLiteral("\\x00x");
    QTest::newRow("line breaks and tab") << QStringLiteral("a\nb\r\tc") << QStringLiteral("a\\nb\\r\\tc");
    QTest::newRow("DEL and C1") << QStringLiteral("a\x7f\u009b") << QStringLiteral("a\\x7f\\x9b");
    QTest::newRow("right-to-left override") << QStringLiteral("txt.\u202eexe") << QStringLiteral("txt.\\u202eexe");
    QTest::newRow("zero-width and line separator")
        << QStringLiteral("a\u200bb\u2028c") << QStringLiteral("a\\u200bb\\u2028c");
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << QStringLiteral("\\ud800");
    // The limit is 200 characters, so a text of exactly 200 is kept whole.
    QTest::newRow("at the limit") << QString(200, u'a') << QString(200, u'a');
    // A 300-character text is cut to 200: the first 133, one ellipsis U+2026, then the last 66.
    // About two thirds of what is kept comes from the front.
    QTest::newRow("cut in the middle") << QString(150, u'a') + QString(150, u'b')
                                       << QString(133, u'a') + QChar(0x2026) + QString(66, u'b');
}

void TestError::quotedText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(Error::quoted(text), shown);
}

void TestError::quotedBytes_data()
{
    // Bytes take their own overload. Valid UTF-8 is decoded, and each byte outside a valid
    // sequence is escaped on its own. In 'a\xff\xc3(b' the lead byte before '(' is escaped, and
    // '(' is kept.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9");
    QTest::newRow("invalid bytes") << QByteArray("a\xff\xc3(b") << QStringLiteral("a\\xff\\xc3(b");
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\\xc0\\xaf");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xed\\xa0\\x80");
    // A sequence cut off at the end is escaped byte by byte, not dropped.
    QTest::newRow("cut short") << QByteArray("ab\xe2\x82") << QStringLiteral("ab\\xe2\\x82");
    QTest::newRow("escape sequence") << QByteArray("\x1b]0;title\x07") << QStringLiteral("\\x1b]0;title\\x07");
}

void TestError::quotedBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // The explicit QByteArrayView picks the byte overload rather than a QString one.
    QCOMPARE(Error::quoted(QByteArrayView(bytes)), shown);
}

void TestError::descriptionsAreShown()
{
    // Whatever a description was made of, no control character reaches a box or a terminal.
    const Error error(Error::PathFileAccess, QStringLiteral("bad \x1b[2J title"));
    QCOMPARE(error.description(), QStringLiteral("bad \\x1b[2J title"));
    // what() must give the same quoted text as bytes, so printing it raw shows no control
    // character either.
    QCOMPARE(QByteArray(error.what()), QByteArray("bad \\x1b[2J title"));
    // forFile puts the number's message before the quoted path, and the line feed in the path
    // shows as \n.
    const Error file = Error::forFile(Error::FileNotFound, QStringLiteral("/tmp/a\nb"));
    QCOMPARE(file.description(), QStringLiteral("File not found: /tmp/a\\nb"));
}

QTEST_GUILESS_MAIN(TestError)
#include "tst_error.moc"
