// SPDX-License-Identifier: MIT
// The benchmark's yardstick: a bare Qt Widgets window of the main window's size and flags, built
// like Hopmark, that does nothing but paint its background. A double click starts the program
// given as the last argument with posix_spawn, as the floor for opening a link from a window.
// With --text it also draws ten lines of text in the application's font, the least that any
// window showing a list of titles does: its start-up is the floor of a window that shows text.
#include "startupstamps.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

class BareWindow : public QWidget {
public:
    BareWindow(const char* browser, bool text)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_browser(browser), m_text(text)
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
        if (!m_text)
            return;
        QPainter painter(this);
        const int line = painter.fontMetrics().height();
        for (int i = 0; i < 10; ++i)
            painter.drawText(2, line * (i + 1), QStringLiteral("Example link %1").arg(i + 1));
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
    bool m_text;
    bool m_painted = false;
};

} // namespace

int main(int argc, char* argv[])
{
    StartupStamps::begin();
    StartupStamps::stamp("main");
    QApplication app(argc, argv);
    StartupStamps::stamp("application");
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    const int browserAt = text ? 2 : 1;
    BareWindow window(argc > browserAt ? argv[browserAt] : nullptr, text);
    StartupStamps::stamp("window");
    window.move(80, 20);
    window.show();
    return app.exec();
}
