// SPDX-License-Identifier: MIT
#pragma once

#include "error.h"
#include "forms.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

/// A stand-in main window that records what the other windows ask of it. It takes part in
/// the count of loaded windows as the real one does, so an unload that would end the
/// program shows in Seams::endings.
class FakeMain : public MainForm {
public:
    FakeMain();
    ~FakeMain() override;

    void show() override;
    void hide() override;
    void unload() override;
    bool isLoaded() const override { return bool(m_window); }
    void storePosition() override {}
    QString selectedTitle() const override { return {}; }
    QWidget* widget() const override { return m_window.get(); }

    bool isVisible() const { return m_window && m_window->isVisible(); }

    /// "show", "hide", "unload", oldest first.
    QStringList calls;
    /// Thrown by the next unload, as a main window whose position cannot be stored would.
    std::optional<Error> unloadFailure;

private:
    std::unique_ptr<QWidget> m_window;
};
