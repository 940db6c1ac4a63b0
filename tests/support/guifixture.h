// SPDX-License-Identifier: MIT
#pragma once

#include "fakemain.h"
#include "seams.h"
#include "testenv.h"

#include <QByteArray>

/// Lets deferred deletes and queued calls run, as the event loop would between two events.
void settle();

/// What every GUI test's world holds: its own store and link folder, HOME pointed into the
/// same temporary folder (the book dialogs and the first book location start there), and the
/// seams that answer message boxes and file dialogs and record the program's end. The main
/// window is the fixture's own: GuiFixture has a fake one, the shell tests the real one.
class GuiWorld {
public:
    GuiWorld();
    ~GuiWorld();
    GuiWorld(const GuiWorld&) = delete;
    GuiWorld& operator=(const GuiWorld&) = delete;

    TestEnvironment env;
    Seams seams;

protected:
    /// Unloads the add-link and the export window where they are loaded. Fixtures call it on
    /// their way out, while the seams still answer for Program::end, so that no test leaves a
    /// loaded window to the next.
    static void unloadOtherWindows();

private:
    QByteArray m_oldHome;
    bool m_homeWasSet = false;
};

/// One test's world with the fake main window: the store provisioned with the browser
/// "/usr/bin/old-browser", and the main window shown, its calls and loads cleared. On
/// destruction every window still loaded is unloaded.
class GuiFixture : public GuiWorld {
public:
    GuiFixture();
    ~GuiFixture();

    FakeMain main;
};
