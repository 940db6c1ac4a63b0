// SPDX-License-Identifier: MIT
#include "fakemain.h"

FakeMain::FakeMain()
{
    // Forms::main() returns this object from here until the destructor clears it.
    Forms::setMain(this);
}

FakeMain::~FakeMain()
{
    // A window still loaded at destruction is reported unloaded and deleted at once, not deferred
    // as unload() does.
    if (m_window) {
        Forms::unloaded(m_window);
        delete m_window.data();
    }
    Forms::setMain(nullptr);
}

void FakeMain::show()
{
    calls.append(QStringLiteral("show"));
    // Only a show with no window creates one, counts a load and reports it to Forms.
    if (!m_window) {
        m_window = new QWidget;
        m_window->setObjectName(QStringLiteral("FakeMain"));
        ++loads;
        Forms::loaded(m_window);
    }
    m_window->show();
}

void FakeMain::hide()
{
    calls.append(QStringLiteral("hide"));
    if (m_window)
        m_window->hide();
}

void FakeMain::unload()
{
    calls.append(QStringLiteral("unload"));
    if (unloadFailure) {
        const Error failure = *unloadFailure;
        // The failure is cleared before the throw, so only one unload fails and the window stays
        // loaded.
        unloadFailure.reset();
        throw failure;
    }
    if (!m_window)
        return;
    QWidget* window = m_window;
    // m_window is cleared first, so isLoaded() is already false while Forms::unloaded runs.
    m_window = nullptr;
    window->hide();
    window->deleteLater();
    Forms::unloaded(window);
}

void FakeMain::storePosition()
{
    calls.append(QStringLiteral("storePosition"));
}
