// SPDX-License-Identifier: MIT
#include "programtest.h"

void ProgramTest::init()
{
    m_world = std::make_unique<ProgramFixture>();
    m_world->start();
}

void ProgramTest::cleanup()
{
    // Ends the world before the next test's init builds a fresh one.
    m_world.reset();
}
