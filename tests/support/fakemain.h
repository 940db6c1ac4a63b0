// SPDX-License-Identifier: MIT
#pragma once

#include "error.h"
#include "forms.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

/// A stand-in main window that records what the other windows ask of it. It counts among
/// the loaded windows as the real one does, so an unload that would end the program shows in
/// Seams::endings, and its widget is destroyed (later) on unload, as the real one is, taking a
/// tray icon made on it along.
class FakeMain : public MainForm {
public:
    /// Becomes Forms::main() for as long as it lives; not loaded.
    FakeMain();
    ~FakeMain() override;
    FakeMain(const FakeMain&) = delete;
    FakeMain& operator=(const FakeMain&) = delete;

    void show() override;
    void hide() override;
    void unload() override;
    bool isLoaded() const override { return bool(m_window); }
    void storePosition() override;
    QString selectedTitle() const override { return m_window ? selection : QString(); }
    QWidget* widget() const override { return m_window; }

    bool isVisible() const { return m_window && m_window->isVisible(); }

    /// "show", "hide", "unload", "storePosition", oldest first. A list refresh is an unload
    /// and a show, a restore a hide and a show.
    QStringList calls;
    /// How often the window was loaded.
    int loads = 0;
    /// The title that the list has selected while loaded; empty for none.
    QString selection;
    /// Thrown by the next unload, as a main window whose position cannot be stored would; the
    /// window then stays loaded.
    std::optional<Error> unloadFailure;

private:
    QPointer<QWidget> m_window;
};
