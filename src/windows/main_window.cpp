// SPDX-License-Identifier: MIT
#include "main_window.h"

#include "controls.h"
#include "controltable.h"
#include "cornergrip.h"
#include "earlylist.h"
#include "error.h"
#include "errorreport.h"
#include "icons.h"
#include "launcher.h"
#include "links.h"
#include "newitem.h"
#include "program.h"
#include "settings.h"
#include "startupstamps.h"
#include "titlefilter.h"
#include "titlemodel.h"
#include "tray.h"
#include "twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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

QFont windowFont()
{
    return Twips::font(QStringLiteral("MS Sans Serif"), 8.25, true);
}

QFont listFont()
{
    return Twips::font(QStringLiteral("Arial"), 8.25);
}

QFont stripFont()
{
    return Twips::font(QStringLiteral("Arial"), 14.25);
}

// The controls' places in a window of the first size, in twips. The window is never smaller;
// made larger, the list grows with it, and the strip and the glyphs keep their places at its
// bottom right (layOut).
constexpr QSize FirstSize(2535, 1860);
constexpr QRect Label1Place(-15, 1485, 2625, 375);
constexpr QRect HopmarksPlace(0, 0, 2535, 1500);
constexpr QRect WinPlus1Place(1740, 1575, 240, 210);
constexpr QRect btnHidePlace(1980, 1560, 240, 240);
constexpr QRect btnDiePlace(2220, 1560, 240, 240);
// The corner that resizes the window: the strip's last pixels, right of and below btnDie.
constexpr int GripTwips = 75;

QSize pixels(QSize twips)
{
    return {Twips::px(twips.width()), Twips::px(twips.height())};
}

QRect pixels(const QRect& twips)
{
    return Twips::rect(twips.x(), twips.y(), twips.width(), twips.height());
}

int sidePixels(float twips, int least)
{
    return std::isnan(twips) ? least : std::max(least, pixelsFromTwips(twips));
}

} // namespace

Main::Main(Program& program) : QWidget(nullptr, ToolWindowFlags), m_program(program)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Jumpnest"));
    // The window system may make it larger too, never smaller.
    setMinimumSize(pixels(FirstSize));
    resize(minimumSize());
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // The controls set their own fonts; this is the window's.
    setFont(windowFont());

    createControls();

    setTabOrder(WinPlus1, btnHide);
    setTabOrder(btnHide, btnDie);
    setTabOrder(btnDie, Hopmarks);

    connect(btnHide, &QAbstractButton::clicked, this, &Main::btnHide_Click);
    connect(btnDie, &QAbstractButton::clicked, this, &Main::btnDie_Click);
    connect(Hopmarks, &QAbstractItemView::doubleClicked, this, &Main::Hopmarks_DblClick);
    connect(Hopmarks, &LinkList::openRequested, this, &Main::Hopmarks_DblClick);
    connect(Hopmarks, &LinkList::rightButtonDown, this, &Main::Hopmarks_MouseDown);
    connect(Hopmarks, &LinkList::copyRequested, this, &Main::Hopmarks_Copy);
    connect(Hopmarks, &LinkList::pasteRequested, this, &Main::Hopmarks_Paste);
    connect(Hopmarks, &LinkList::deleteRequested, this, &Main::Hopmarks_DeleteKey);
    connect(Hopmarks, &LinkList::editRequested, this, [this] { m_program.newItem().mnuEdit_Click(); });
    connect(Hopmarks, &LinkList::undoRequested, this, [this] { m_program.newItem().mnuUndo_Click(); });
    connect(Hopmarks, &LinkList::typed, this, &Main::Hopmarks_Typed);
    connect(Hopmarks, &LinkList::backspacePressed, this, &Main::Hopmarks_Backspace);
    connect(Hopmarks, &LinkList::escapePressed, this, &Main::closeFind);
    connect(Hopmarks, &LinkList::findRequested, this, &Main::showFind);
    // Once the editor is closed: the rename may show a box and loads the window afresh.
    connect(m_titles, &TitleModel::titleEdited, this, &Main::Hopmarks_AfterLabelEdit, Qt::QueuedConnection);
    connect(m_titles, &TitleModel::linksDropped, this, &Main::Hopmarks_OLEDragDrop);
    StartupStamps::stamp("window");
}

void Main::createControls()
{
    const QFont arial = listFont();
    // The label lies behind every other control: it is created first, and the list, drawn
    // over its top edge, next.
    Label1 = createControl<QLabel>(this,
                                   {QStringLiteral("Label1"), QStringLiteral("Hopmark 1.5"), Label1Place, stripFont()});
    Hopmarks = createControl<LinkList>(this, {QStringLiteral("Hopmarks"), {}, HopmarksPlace, arial});
    WinPlus1 = createControl<PositionHandle>(this, {QStringLiteral("WinPlus1"), {}, WinPlus1Place},
                                             QStringLiteral(":/position.svg"));
    btnHide = createControl<GlyphButton>(this, {QStringLiteral("btnHide"), {}, btnHidePlace},
                                         QStringLiteral(":/minimize.svg"));
    btnDie =
        createControl<GlyphButton>(this, {QStringLiteral("btnDie"), {}, btnDiePlace}, QStringLiteral(":/close.svg"));
    m_grip = new CornerGrip(this);
    m_grip->setObjectName(QStringLiteral("grip"));

    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A black strip with pure green text, inside a one-pixel border as black as the strip: a
    // palette and margins, as a style sheet would draw it without the cost of one.
    QPalette strip = Label1->palette();
    strip.setColor(QPalette::Window, Qt::black);
    strip.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
    Label1->setPalette(strip);
    Label1->setAutoFillBackground(true);
    Label1->setContentsMargins(1, 1, 1, 1);
    Hopmarks->setFrameStyle(QFrame::Box | QFrame::Plain);
    Hopmarks->setLineWidth(1);
    m_titles = new TitleModel(this);
    m_filter = new TitleFilter(m_titles, this);
    Hopmarks->setModel(m_filter);
    createFind();
    WinPlus1->setToolTip(QStringLiteral("Use this to position Hopmark."));
    btnHide->setToolTip(QStringLiteral("Minimize"));
    btnHide->setAccessibleName(QStringLiteral("Minimize"));
    btnDie->setToolTip(QStringLiteral("Close"));
    btnDie->setAccessibleName(QStringLiteral("Close"));
}

void Main::Form_Load()
{
    // Both keys are opened first, so that a missing one stops the start before anything is read.
    const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
    const SettingsKey settings = SettingsKey::open(Keys::Settings);

    // Placed before it is first shown: the window system never chooses the place.
    const WindowPosition position = readWindowPosition(settings);
    move(pixelsFromTwips(position.left), pixelsFromTwips(position.top));
    const WindowSize size = readWindowSize(settings, {float(FirstSize.width()), float(FirstSize.height())});
    resize(sidePixels(size.width, minimumWidth()), sidePixels(size.height, minimumHeight()));

    // Read here, at once; after that the list follows what other programs do to the folder,
    // and the program's own commands load the window afresh.
    const QString folder = linkFolderPath(setup);
    m_titles->setFolder(folder);
    StartupStamps::stamp("settings");
    // The window system makes the native window while the list is filled (and, with a large
    // list, while the folder's reader finishes): show() finds it made.
    ensurePolished();
    winId();
    EarlyList* early = m_program.earlyList();
    std::optional<QStringList> titles = early ? early->take(folder) : std::nullopt;
    const bool readEarly = titles.has_value();
    m_titles->setTitles(readEarly ? std::move(*titles) : Links::listLinks(folder));
    StartupStamps::stamp("list");
    followFolder(folder);
    // What changed between the early read and the watch is looked at once the window is up.
    if (readEarly && early->changedSinceRead())
        QTimer::singleShot(0, this, &Main::folderChanged);
    standAt(m_program.takeListPlace());
    Hopmarks->setFocus();

    // The icon of the window this one replaces stays up. Otherwise the tray icon goes up once
    // the window is first painted (paintEvent), or hidden before it ever was (hideEvent):
    // registering it with the desktop takes a while, and the user waits for the list first.
    if (std::unique_ptr<Tray> kept = m_program.takeKeptTrayIcon()) {
        kept->setParent(this);
        SysTray = kept.release();
    } else {
        m_trayDue = true;
    }
    m_urlsDue = true;
}

void Main::putTrayIconUp()
{
    if (!m_trayDue)
        return;
    m_trayDue = false;
    SysTray = new Tray(m_program, this);
    SysTray->putUp();
    StartupStamps::stamp("tray");
}

void Main::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_trayDue)
        StartupStamps::stamp("paint");
    // Once control is back in the event loop: the painted window reaches the screen first.
    if (m_trayDue)
        QTimer::singleShot(0, this, &Main::putTrayIconUp);
    if (m_urlsDue) {
        m_urlsDue = false;
        QTimer::singleShot(0, this, &Main::readUrls);
    }
}

void Main::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void Main::layOut()
{
    const QSize more = size() - pixels(FirstSize);
    const auto moved = [&more](const QRect& twips) { return pixels(twips).translated(more.width(), more.height()); };
    Label1->setGeometry(moved(Label1Place).adjusted(-more.width(), 0, 0, 0));
    Hopmarks->setGeometry(pixels(HopmarksPlace).adjusted(0, 0, more.width(), more.height()));
    WinPlus1->setGeometry(moved(WinPlus1Place));
    btnHide->setGeometry(moved(btnHidePlace));
    btnDie->setGeometry(moved(btnDiePlace));
    const int grip = Twips::px(GripTwips);
    m_grip->setGeometry(width() - grip, height() - grip, grip, grip);
    m_grip->raise();
    placeFind();
}

void Main::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden window is brought back from the tray.
    putTrayIconUp();
}

void Main::Form_Unload()
{
    writePosition();
}

void Main::writePosition() const
{
    SettingsKey settings = SettingsKey::open(Keys::Settings);
    const QRect frame = frameGeometry();
    writeWindowPosition(settings, {float(frame.top()) * Twips::perPixel, float(frame.left()) * Twips::perPixel});
    writeWindowSize(settings, {float(width()) * Twips::perPixel, float(height()) * Twips::perPixel},
                    {float(FirstSize.width()), float(FirstSize.height())});
}

QString Main::selectedTitle() const
{
    const QModelIndexList selected = Hopmarks->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

ListPlace Main::place() const
{
    return {selectedTitle(), Hopmarks->verticalScrollBar()->value()};
}

ListPlace Main::placeWithoutSelected() const
{
    const QModelIndexList selected = Hopmarks->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return place();
    // The next title of the whole list, which the window shows once it is loaded again.
    const int row = m_filter->mapToSource(selected.first()).row();
    const QStringList& titles = m_titles->titles();
    QString next;
    if (row + 1 < titles.size())
        next = titles.at(row + 1);
    else if (row > 0)
        next = titles.at(row - 1);
    return {next, Hopmarks->verticalScrollBar()->value()};
}

void Main::standAt(const ListPlace& place)
{
    const QModelIndex index = m_filter->indexOfTitle(place.title);
    if (index.isValid())
        Hopmarks->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (place.scroll) {
        // The window is not shown yet: the rows are laid out now, so that the scroll bar
        // has its range. A list at its top has nothing to lay out early.
        if (*place.scroll > 0) {
            Hopmarks->doItemsLayout();
            Hopmarks->verticalScrollBar()->setValue(*place.scroll);
        }
    } else if (index.isValid()) {
        Hopmarks->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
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

void Main::focusList()
{
    Hopmarks->setFocus(Qt::ActiveWindowFocusReason);
}

void Main::takeTrayIconDown()
{
    m_trayDue = false;
    delete SysTray;
    SysTray = nullptr;
}

std::unique_ptr<Tray> Main::releaseTrayIcon()
{
    std::unique_ptr<Tray> tray(std::exchange(SysTray, nullptr));
    if (tray)
        tray->setParent(nullptr);
    return tray;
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
    ErrorReport::unhandled(m_program, [this] {
        writePosition();
        m_program.end(0);
    });
}

void Main::Hopmarks_DblClick()
{
    ErrorReport::unhandled(m_program, [this] {
        QString browser;
        QString url;
        try {
            const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
            const SettingsKey settings = SettingsKey::open(Keys::Settings);
            url = Links::readLinkUrl(linkFolderPath(setup), selectedTitle());
            browser = readBrowser(settings);
        } catch (const Error& error) {
            linkUnreadable(error);
            return;
        }
        try {
            // A browser that fails at once (a URL opener with no browser set up) is reported
            // too: the user would otherwise see nothing happen.
            Program* const program = &m_program;
            Launcher::openUrl(browser, url, program, [program](const std::optional<Error>& failure) {
                if (failure)
                    ErrorReport::general(*failure, program->loadedMain(), Launcher::failureHint);
            });
        } catch (const Error& error) {
            // Only the start can miss a program; the user can choose another one.
            ErrorReport::general(error, this,
                                 error.number() == Error::FileNotFound ? Launcher::missingBrowserHint : QString());
        }
    });
}

void Main::linkUnreadable(const Error& error)
{
    if (error.number() != Error::FileNotFound) {
        ErrorReport::general(error, this);
        return;
    }
    // Another program deleted the link: passed over, and the list is read again so that its
    // title goes too.
    refreshAt(std::nullopt);
}

void Main::Hopmarks_MouseDown(const QPoint& globalPos)
{
    ErrorReport::unhandled(m_program, [this, &globalPos] { m_program.newItem().popUpListMenu(globalPos); });
}

void Main::closeEvent(QCloseEvent* event)
{
    // A close from the window manager (Alt+F4, a task bar's close) is the Close glyph's: with
    // the main window and its tray icon gone, a hidden add-link or export window would keep
    // a program running that nothing could reach.
    event->accept();
    btnDie_Click();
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
    Icons::useProgramIcon();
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
