// SPDX-License-Identifier: MIT
#pragma once

#include "programfixture.h"

#include <QObject>

#include <memory>

/// A test class whose every test function starts in a fresh ProgramFixture with the store
/// provisioned and the main window shown; the world is torn down after each one, so no test
/// sees what another left behind. Test classes derive from it and reach the world as m_world.
class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

protected:
    std::unique_ptr<ProgramFixture> m_world;
};
