// SPDX-License-Identifier: MIT
#pragma once

#include "forms.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

/// A stand-in main window that records what the menu and the add-link window ask of it.
/// It counts among the loaded windows as the real one does, so an unload that would end the
/// program shows in Seams::endings, and its widget is destroyed (later) on unload, taking a
/// tray icon made on it along.
class FakeMain : public MainForm {
public:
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

    /// The title that the list has selected; empty for none.
    QString selection;
    /// "show", "hide", "unload", "storePosition", oldest first.
    QStringList calls;
    /// How often the window was loaded.
    int loads = 0;

private:
    QPointer<QWidget> m_window;
};
