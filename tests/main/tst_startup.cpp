// SPDX-License-Identifier: MIT
// What the program sets up around its windows before the first one loads.
#include "argv.h"
#include "startup.h"

#include <QApplication>
#include <QTest>

#include <optional>
#include <vector>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void waylandSessionsRunOnXWayland_data();
    void waylandSessionsRunOnXWayland();
};

void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status"); // -1: the program starts
    // parseCommandLine returns no status when the program should go on starting; value_or(-1) maps
    // that case to -1.
    QTest::newRow("none") << QStringList() << -1;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0;
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0;
    // An unknown option and a plain argument both stop the program with status 2.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << 2;
    QTest::newRow("an argument") << QStringList{QStringLiteral("http://a/b")} << 2;
    // Qt's own options pass through in both forms, "-platform xcb" and "-style=fusion".
    QTest::newRow("Qt's -platform") << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << -1;
    QTest::newRow("Qt's -style=") << QStringList{QStringLiteral("-style=fusion")} << -1;
    // "-platform" with no value after it is refused with status 2, like any bad option.
    QTest::newRow("Qt's -platform, no value") << QStringList{QStringLiteral("-platform")} << 2;
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    Argv argv(arguments);

    const std::optional<int> result = Startup::parseCommandLine(argv.argc(), argv.argv());
    QCOMPARE(result.value_or(-1), status);
}

void TestStartup::waylandSessionsRunOnXWayland_data()
{
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("Wayland with XWayland")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray() << QByteArray("xcb");
    QTest::newRow("Wayland without XWayland")
        << QByteArray("wayland-0") << QByteArray() << QByteArray() << QByteArray();
    // A QT_QPA_PLATFORM the user has set is kept, even in a Wayland session with XWayland.
    QTest::newRow("the user's own choice")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland") << QByteArray("wayland");
    // An X11 session gets no platform set at all.
    QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray();
}

void TestStartup::waylandSessionsRunOnXWayland()
{
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, chosen);
    const QByteArray names[] = {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"};
    QByteArray saved[3];
    // Saving whether each variable was set, as well as its value, lets the restore tell "unset"
    // apart from "set to empty".
    bool wasSet[3];
    const QByteArray values[] = {wayland, display, platform};
    for (int i = 0; i < 3; ++i) {
        wasSet[i] = qEnvironmentVariableIsSet(names[i].constData());
        saved[i] = qgetenv(names[i].constData());
        if (values[i].isEmpty())
            qunsetenv(names[i].constData());
        else
            qputenv(names[i].constData(), values[i]);
    }

    Startup::choosePlatform();
    const QByteArray result = qgetenv("QT_QPA_PLATFORM");
    // Once the application has read it, the browser must not inherit our choice.
    Startup::setUpApplication();
    const QByteArray inherited = qgetenv("QT_QPA_PLATFORM");

    // The environment is restored before the QCOMPAREs. A failing QCOMPARE returns from the
    // function, and without this the next rows would start from a changed environment.
    for (int i = 0; i < 3; ++i) {
        if (wasSet[i])
            qputenv(names[i].constData(), saved[i]);
        else
            qunsetenv(names[i].constData());
    }
    QCOMPARE(result, chosen);
    QCOMPARE(inherited, platform);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
