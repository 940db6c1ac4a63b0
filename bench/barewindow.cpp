// SPDX-License-Identifier: MIT
// The benchmark's yardstick: a bare Qt Widgets window of the main window's size and flags, built
// like Hopmark, that does nothing but paint its background. A double click starts the program
// given as the first argument with posix_spawn, as the floor for opening a link from a window.
#include "startupstamps.h"

#include <QApplication>
#include <QWidget>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

class BareWindow : public QWidget {
public:
    explicit BareWindow(const char* browser) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_browser(browser)
    {
        setFixedSize(169, 124);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (!m_painted)
            StartupStamps::stamp("paint");
        m_painted = true;
    }

    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        if (!m_browser)
            return;
        char url[] = "http://example.com/";
        char* argv[] = {const_cast<char*>(m_browser), url, nullptr};
        // Never waited for: the benchmark ends the window soon and takes over its children.
        pid_t child = 0;
        posix_spawn(&child, m_browser, nullptr, nullptr, argv, environ);
    }

private:
    const char* m_browser;
    bool m_painted = false;
};

} // namespace

int main(int argc, char* argv[])
{
    StartupStamps::begin();
    StartupStamps::stamp("main");
    QApplication app(argc, argv);
    StartupStamps::stamp("application");
    BareWindow window(argc > 1 ? argv[1] : nullptr);
    StartupStamps::stamp("window");
    window.move(80, 20);
    window.show();
    return app.exec();
}
