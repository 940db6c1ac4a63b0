// SPDX-License-Identifier: MIT
// The two report layouts and the top-level message of an error nothing caught.
#include "error.h"
#include "errorreport.h"
#include "program.h"
#include "seams.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

class TestErrorReport : public QObject {
    Q_OBJECT

private slots:
    void layouts_data();
    void layouts();
    void anErrorNothingCaughtEndsTheProgram();
};

void TestErrorReport::layouts_data()
{
    QTest::addColumn<bool>("addLink");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // The icons go into the table as plain ints, so the data column needs no metatype for
    // MessageBox::Icon.
    const int exclamation = int(MessageBox::Icon::Exclamation);
    const int critical = int(MessageBox::Icon::Critical);
    // In the general layout the number is in the title, and the description goes on a new line
    // after it.
    QTest::newRow("general, 76") << false << 76 << "Path not found" << exclamation << "Error 76"
                                 << "Error 76:\nPath not found";
    // The add-link layout uses a critical icon and a bare title, and puts number and description
    // on one line.
    QTest::newRow("add-link, 76") << true << 76 << "Path not found" << critical << "Error"
                                  << "Error 76: Path not found";
    // An empty description still leaves the colon and the line break.
    QTest::newRow("general, empty description") << false << 62 << "" << exclamation << "Error 62"
                                                << "Error 62:\n";
    // Markup in a description comes through as literal characters.
    QTest::newRow("add-link, markup kept as text") << true << 52 << "Bad file name \"<b>x</b>\"" << critical << "Error"
                                                   << "Error 52: Bad file name \"<b>x</b>\"";
}

void TestErrorReport::layouts()
{
    QFETCH(bool, addLink);
    QFETCH(int, number);
    QFETCH(QString, description);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // The Seams object collects the boxes, so QCOMPARE_BOX can check the last one.
    Seams seams;

    const Error error(number, description);
    if (addLink)
        ErrorReport::addLink(error);
    else
        ErrorReport::general(error);

    QCOMPARE_BOX(seams, MessageBox::Icon(icon), title, text);
}

void TestErrorReport::anErrorNothingCaughtEndsTheProgram()
{
    Seams seams;
    Program program;
    QSignalSpy ended(&program, &Program::ended);
    bool after = false;

    // The throw ends the function early; unhandled catches it, shows the stop box with the error's
    // number and text, and emits ended with 1.
    ErrorReport::unhandled(program, [&] {
        throw Error(Error::KeyNotFound, QStringLiteral("Key not found: \\HKEY_LOCAL_MACHINE\\SOFTWARE\\X"));
        after = true;
    });

    QVERIFY(!after);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toInt(), 1);
    QCOMPARE_BOX(seams, MessageBox::Icon::Critical, "Hopmark",
                 "Hopmark has to stop.\nError 440: Key not found: \\HKEY_LOCAL_MACHINE\\SOFTWARE\\X");

    // An exception that is not an Error also ends the program with code 1.
    ErrorReport::unhandled(program, [] { throw std::runtime_error("out of something"); });
    QCOMPARE(ended.size(), 2);
    QCOMPARE(ended.last().first().toInt(), 1);
}

QTEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
