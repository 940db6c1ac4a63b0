// SPDX-License-Identifier: MIT
#include "fakemain.h"

// Registers this object as the main window with Forms for as long as it lives, so the windows
// under test find it in place of the real one; the destructor clears the registration again.
FakeMain::FakeMain()
{
    Forms::setMain(this);
}

FakeMain::~FakeMain()
{
    // Reports a still-loaded window as unloaded before it is destroyed, so the count of loaded
    // windows stays balanced when a test ends with it shown.
    if (m_window)
        Forms::unloaded(m_window.get());
    Forms::setMain(nullptr);
}

void FakeMain::show()
{
    calls.append(QStringLiteral("show"));
    if (!m_window) {
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("FakeMain"));
        // Counted as loaded only when the widget is first made; later shows reuse it without
        // counting again.
        Forms::loaded(m_window.get());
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
        // Copied and cleared before the throw, so only the next unload fails, and the window stays
        // loaded because the throw comes before the reset.
        const Error failure = *unloadFailure;
        unloadFailure.reset();
        throw failure;
    }
    if (m_window) {
        Forms::unloaded(m_window.get());
        m_window.reset();
    }
}
