// SPDX-License-Identifier: MIT
#include "main.h"

#include "controls.h"
#include "error.h"
#include "errorreport.h"
#include "forms.h"
#include "launcher.h"
#include "links.h"
#include "newitem.h"
#include "settings.h"
#include "tray.h"
#include "twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStringListModel>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// A stored position converted to pixels. Nothing checks it against the screens (a place
// off the screen is kept), but a value beyond any screen is held to the window system's
// coordinate range (X11 keeps 16 bits), where it would otherwise wrap around.
int pixelsFromTwips(float value)
{
    if (std::isnan(value))
        return 0;
    return qRound(std::clamp(double(value) / Twips::perPixel, -32768.0, 32767.0));
}

constexpr Qt::WindowFlags ToolWindowFlags = Qt::Tool | Qt::FramelessWindowHint;

} // namespace

Main::Main() : QWidget(nullptr, ToolWindowFlags)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Jumpnest"));
    setFixedSize(Twips::px(2535), Twips::px(1860));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // The controls set their own fonts; this is the window's.
    setFont(Twips::font(QStringLiteral("MS Sans Serif"), 8.25, true));

    // The label lies behind every other control: it is created first.
    createStrip();
    createList();

    setTabOrder(WinPlus1, btnHide);
    setTabOrder(btnHide, btnDie);
    setTabOrder(btnDie, Hopmarks);
}

void Main::createStrip()
{
    Label1 = new QLabel(QStringLiteral("Hopmark 1.5"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rect(-15, 1485, 2625, 375));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Set, not inherited: the window's own font is bold.
    Label1->setFont(Twips::font(QStringLiteral("Arial"), 14.25));
    Label1->setStyleSheet(
        QStringLiteral("QLabel { background-color: #000000; color: #00FF00; border: 1px solid #000000; }"));

    WinPlus1 = new PositionHandle(QStringLiteral(":/position.svg"), this);
    WinPlus1->setObjectName(QStringLiteral("WinPlus1"));
    WinPlus1->setGeometry(Twips::rect(1740, 1575, 240, 210));
    WinPlus1->setToolTip(QStringLiteral("Use this to position Hopmark."));

    btnHide = new GlyphButton(QStringLiteral(":/minimize.svg"), this);
    btnHide->setObjectName(QStringLiteral("btnHide"));
    btnHide->setGeometry(Twips::rect(1980, 1560, 240, 240));
    btnHide->setToolTip(QStringLiteral("Minimize"));
    btnHide->setAccessibleName(QStringLiteral("Minimize"));
    connect(btnHide, &QAbstractButton::clicked, this, &Main::btnHide_Click);

    btnDie = new GlyphButton(QStringLiteral(":/close.svg"), this);
    btnDie->setObjectName(QStringLiteral("btnDie"));
    btnDie->setGeometry(Twips::rect(2220, 1560, 240, 240));
    btnDie->setToolTip(QStringLiteral("Close"));
    btnDie->setAccessibleName(QStringLiteral("Close"));
    connect(btnDie, &QAbstractButton::clicked, this, &Main::btnDie_Click);
}

void Main::createList()
{
    Hopmarks = new LinkList(this);
    Hopmarks->setObjectName(QStringLiteral("Hopmarks"));
    Hopmarks->setGeometry(Twips::rect(0, 0, 2535, 1500));
    Hopmarks->setFont(Twips::font(QStringLiteral("Arial"), 8.25));
    Hopmarks->setFrameStyle(QFrame::Box | QFrame::Plain);
    Hopmarks->setLineWidth(1);
    m_titles = new QStringListModel(this);
    Hopmarks->setModel(m_titles);
    // The list is drawn over the label's top edge.
    Hopmarks->raise();
    WinPlus1->raise();
    btnHide->raise();
    btnDie->raise();

    connect(Hopmarks, &QAbstractItemView::doubleClicked, this, &Main::Hopmarks_DblClick);
    connect(Hopmarks, &LinkList::openRequested, this, &Main::Hopmarks_DblClick);
    connect(Hopmarks, &LinkList::rightButtonDown, this, &Main::Hopmarks_MouseDown);
}

void Main::Form_Load()
{
    // Both keys are opened first, so that a missing one stops the start before anything is read.
    [[maybe_unused]] const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
    [[maybe_unused]] const SettingsKey settings = SettingsKey::open(Keys::Settings);

    // Placed before it is first shown: the window system never chooses the place.
    const WindowPosition position = readWindowPosition();
    move(pixelsFromTwips(position.left), pixelsFromTwips(position.top));

    // Read here, at once: the list is never edited in place; it is re-read whenever the
    // folder may have changed.
    m_titles->setStringList(Links::listLinks(linkFolderPath()));
    Hopmarks->setFocus();

    SysTray = new Tray(this);
    SysTray->putUp();
}

void Main::Form_Unload()
{
    writePosition();
}

void Main::writePosition() const
{
    const QRect frame = frameGeometry();
    writeWindowPosition({float(frame.top()) * Twips::perPixel, float(frame.left()) * Twips::perPixel});
}

QString Main::selectedTitle() const
{
    const QModelIndexList selected = Hopmarks->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

void Main::showWindow()
{
    if (m_inTaskBar)
        returnToToolWindow();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void Main::btnHide_Click()
{
    if (Tray::available())
        hide();
    else
        minimizeToTaskBar();
}

void Main::btnDie_Click()
{
    ErrorReport::unhandled([this] {
        writePosition();
        Program::end(0);
    });
}

void Main::Hopmarks_DblClick()
{
    ErrorReport::unhandled([this] {
        try {
            [[maybe_unused]] const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
            [[maybe_unused]] const SettingsKey settings = SettingsKey::open(Keys::Settings);
            const QString folder = linkFolderPath();
            const QString url = Links::readLinkUrl(folder, selectedTitle());
            Launcher::openUrl(readBrowser(), url);
        } catch (const Error& error) {
            // A link that another program deleted, or a browser that is gone, is passed over.
            if (error.number() != Error::FileNotFound)
                ErrorReport::general(error, this);
        }
    });
}

void Main::Hopmarks_MouseDown(const QPoint& globalPos)
{
    ErrorReport::unhandled([&globalPos] { Forms::newItem().popUpListMenu(globalPos); });
}

void Main::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closeRequested();
}

void Main::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_inTaskBar && !isMinimized()) {
        // Restored from the task bar: back to a tool window, once the window system has
        // finished restoring.
        QTimer::singleShot(0, this, [this] {
            if (m_inTaskBar && !isMinimized())
                showWindow();
        });
    }
}

void Main::minimizeToTaskBar()
{
    // Without a tray the hidden window could never be brought back: it goes to the task
    // bar instead, for which it must be a normal window for the while.
    const QPoint place = pos();
    m_inTaskBar = true;
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    move(place);
    showMinimized();
}

void Main::returnToToolWindow()
{
    const QPoint place = pos();
    m_inTaskBar = false;
    setWindowFlags(ToolWindowFlags);
    move(place);
}
