// SPDX-License-Identifier: MIT
#include "forms.h"

#include "exporter.h"
#include "newitem.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace {

MainForm* g_main = nullptr;
NewItem* g_newItem = nullptr;
Exporter* g_exporter = nullptr;
QSet<QWidget*> g_loaded;
std::function<void(int)> g_endHandler;

} // namespace

void Forms::setMain(MainForm* main)
{
    g_main = main;
}

MainForm& Forms::main()
{
    Q_ASSERT(g_main);
    return *g_main;
}

NewItem& Forms::newItem()
{
    if (!g_newItem)
        g_newItem = new NewItem;
    return *g_newItem;
}

NewItem* Forms::newItemIfLoaded()
{
    return g_newItem;
}

Exporter& Forms::exporter()
{
    if (!g_exporter)
        g_exporter = new Exporter;
    return *g_exporter;
}

Exporter* Forms::exporterIfLoaded()
{
    return g_exporter;
}

void Forms::loaded(QWidget* window)
{
    g_loaded.insert(window);
}

void Forms::unloaded(QWidget* window)
{
    g_loaded.remove(window);
    if (window == g_newItem)
        g_newItem = nullptr;
    if (window == g_exporter)
        g_exporter = nullptr;
    // A list refresh unloads the main window and loads it again within one handler, so
    // the program ends only if no window is loaded once control is back in the event loop.
    // Qt's own quit-on-last-window-closed cannot be used: it counts hidden windows as closed.
    if (g_loaded.isEmpty()) {
        QTimer::singleShot(0, [] {
            if (g_loaded.isEmpty())
                Program::end(0);
        });
    }
}

void Forms::unload(QWidget* window)
{
    if (!g_loaded.contains(window))
        return;
    window->hide();
    unloaded(window);
    window->deleteLater();
}

int Forms::loadedCount()
{
    return int(g_loaded.size());
}

void Program::end(int status)
{
    if (g_endHandler) {
        g_endHandler(status);
        return;
    }
    QCoreApplication::exit(status);
}

void Program::setEndHandler(std::function<void(int)> handler)
{
    g_endHandler = std::move(handler);
}
