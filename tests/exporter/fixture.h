// SPDX-License-Identifier: MIT
#pragma once

#include "fakemain.h"
#include "seams.h"
#include "testenv.h"

#include <QByteArray>
#include <QStringList>

/// One test's world: a provisioned store and link folder, HOME pointed into the same
/// temporary folder (the book dialogs and the first book location start there), the
/// message box and file dialog seams, and a fake main window that is shown.
class Fixture {
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    TestEnvironment env;
    Seams seams;
    FakeMain main;

    /// Every file and folder below the temporary root, relative to it, sorted.
    QStringList tree() const;

private:
    QByteArray m_oldHome;
};

/// Lets deferred deletes and queued calls run, as the event loop would between two events.
void settle();
