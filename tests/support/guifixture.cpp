// SPDX-License-Identifier: MIT
#include "guifixture.h"

#include "exporter.h"
#include "newitem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

void settle()
{
    // Running a deletion or event can post more work; each of the three rounds runs what the one
    // before it posted.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Whether HOME was set is kept apart from its value, so the destructor unsets it rather than
// setting it empty.
GuiWorld::GuiWorld() : m_oldHome(qgetenv("HOME")), m_homeWasSet(qEnvironmentVariableIsSet("HOME"))
{
    qputenv("HOME", QFile::encodeName(env.root()));
}

GuiWorld::~GuiWorld()
{
    if (m_homeWasSet)
        qputenv("HOME", m_oldHome);
    else
        qunsetenv("HOME");
}

void GuiWorld::unloadOtherWindows()
{
    if (NewItem* newItem = Forms::newItemIfLoaded())
        newItem->unload();
    if (Exporter* exporter = Forms::exporterIfLoaded())
        exporter->unload();
}

GuiFixture::GuiFixture()
{
    env.provision(1200, 300, QStringLiteral("/usr/bin/old-browser"));
    main.show();
    // The loading show is not counted, so a test sees only its own calls and loads.
    main.calls.clear();
    main.loads = 0;
}

GuiFixture::~GuiFixture()
{
    unloadOtherWindows();
    // A failure left pending by a test is dropped, so the final unload cannot throw from the
    // destructor. settle() then runs the deferred deletes.
    main.unloadFailure.reset();
    main.unload();
    settle();
}
