// SPDX-License-Identifier: MIT
#include "threadpriority.h"

#include <QTest>

#include <algorithm>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

class TestThreadPriority : public QObject {
    Q_OBJECT

private slots:
    // The helper thread gives way by ten steps of its own nice value (nineteen at most); the
    // rest of the program keeps its priority.
    void givesWayAlone()
    {
        const int process = getpriority(PRIO_PROCESS, id_t(gettid()));
        int before = 0;
        int after = 0;
        std::thread helper([&] {
            before = getpriority(PRIO_PROCESS, id_t(gettid()));
            ThreadPriority::giveWay();
            after = getpriority(PRIO_PROCESS, id_t(gettid()));
        });
        helper.join();
        QCOMPARE(after, std::min(before + 10, 19));
        QCOMPARE(getpriority(PRIO_PROCESS, id_t(gettid())), process);
    }
};

QTEST_APPLESS_MAIN(TestThreadPriority)
#include "tst_threadpriority.moc"
