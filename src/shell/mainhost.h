// SPDX-License-Identifier: MIT
#pragma once

#include "forms.h"

#include <QPointer>

class Main;

/// The main window's life cycle. The window exists only while it is loaded: loading
/// builds it and runs its start-up sequence, unloading stores its position and destroys it
/// with its list and tray icon.
class MainHost : public MainForm {
public:
    MainHost() = default;
    /// Destroys a window still loaded when the program ends, without its Unload.
    ~MainHost() override;
    MainHost(const MainHost&) = delete;
    MainHost& operator=(const MainHost&) = delete;

    void show() override;
    void hide() override;
    void unload() override;
    bool isLoaded() const override;
    /// Throws Error when the position cannot be written.
    void storePosition() override;
    QString selectedTitle() const override;
    QWidget* widget() const override;

    /// The loaded window, or nullptr.
    Main* window() const;

private:
    /// Builds the window and runs its start-up sequence. A failure there has ended the
    /// program (with the top-level report); the window is then not loaded.
    void load();

    QPointer<Main> m_main;
};
