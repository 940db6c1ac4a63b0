// SPDX-License-Identifier: MIT
#include "newitem.h"

#include "bookmarks.h"
#include "controltable.h"
#include "error.h"
#include "errorreport.h"
#include "icons.h"
#include "links.h"
#include "messagebox.h"
#include "placement.h"
#include "program.h"
#include "settings.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

/// A text box that selects its text when it gets the focus, so that typing replaces the
/// initial text instead of adding to it, as in a browser's address bar.
class FieldBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        // Back from a context menu, the box keeps what the user had selected.
        if (event->reason() == Qt::PopupFocusReason)
            return;
        // After the mouse press that gave the focus, which would place the cursor instead.
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
    }
};

} // namespace

NewItem::NewItem(Program& program)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_program(program), pup(this)
{
    setObjectName(QStringLiteral("NewItem"));
    setWindowTitle(QStringLiteral("Add New Item"));
    setWindowIcon(Icons::addItem());
    setFont(Twips::font(QStringLiteral("MS Sans Serif"), 8.25, true));
    // The program ends when its last loaded window is unloaded, hidden or not; Qt must not
    // end it when this window closes while the main window is hidden.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The client area, on every load, at the same place of the screen: never centred. A
    // screen too small for that place (a small one, or a large scale) gets it moved inside.
    setGeometry(Placement::clientOnScreen(Twips::rect(4995, 4710, 4665, 1545)));
    setFixedSize(size());

    createFields();
    createMenu();
}

void NewItem::createFields()
{
    const QFont arial = Twips::font(QStringLiteral("Arial"), 8.25, false);
    Label1 =
        createControl<QLabel>(this, {QStringLiteral("Label1"), QStringLiteral("Title"), {120, 120, 495, 255}, arial});
    Nickname = createControl<FieldBox>(
        this, {QStringLiteral("Nickname"), QStringLiteral("New Hopmark"), {720, 120, 3255, 285}, arial});
    Label2 =
        createControl<QLabel>(this, {QStringLiteral("Label2"), QStringLiteral("URL"), {120, 600, 495, 255}, arial});
    Path = createControl<FieldBox>(this,
                                   {QStringLiteral("Path"), QStringLiteral("http://"), {720, 600, 3255, 285}, arial});
    OkBTN = createControl<QPushButton>(this,
                                       {QStringLiteral("OkBTN"), QStringLiteral("&Ok"), {720, 1080, 855, 375}, arial});
    CanBTN = createControl<QPushButton>(
        this, {QStringLiteral("CanBTN"), QStringLiteral("&Cancel"), {3120, 1080, 855, 375}, arial});

    QPalette white = Nickname->palette();
    white.setColor(QPalette::Base, Qt::white);
    Nickname->setPalette(white);

    OkBTN->setDefault(true);
    // As in a dialog, Enter presses the button that has the focus; anywhere else in the
    // window it presses OkBTN (keyPressEvent).
    OkBTN->setAutoDefault(true);
    CanBTN->setAutoDefault(true);

    setTabOrder(Nickname, Path);
    setTabOrder(Path, OkBTN);
    setTabOrder(OkBTN, CanBTN);
    Nickname->setFocus();

    connect(OkBTN, &QPushButton::clicked, this, &NewItem::OkBTN_Click);
    connect(CanBTN, &QPushButton::clicked, this, &NewItem::CanBTN_Click);
}

void NewItem::keyPressEvent(QKeyEvent* event)
{
    // The text boxes pass Enter and Escape on: Enter presses OkBTN, Escape CanBTN.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OkBTN->click();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CanBTN->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NewItem::closeEvent(QCloseEvent* event)
{
    event->accept();
    CanBTN_Click();
}

void NewItem::OkBTN_Click()
{
    ErrorReport::unhandled(m_program, [this] {
        // Opening the key comes before the error handler: a failure there is not the
        // add-link report's to show.
        const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        try {
            if (Nickname->text() == QLatin1String("ZEPH") && Path->text() == QLatin1String("Marmalade")) {
                MessageBox::show(
                    this, MessageBox::Icon::Information, QStringLiteral("Easter Egg!"),
                    QStringLiteral("I bet you expected an easter egg!\nWell you found it! Be off with you!"));
                return;
            }
            if (!writeFields(linkFolderPath(setup)))
                return;
            m_program.refreshList({Nickname->text(), std::nullopt});
            m_program.unloadNewItem();
        } catch (const Error& error) {
            // The window stays with the user's texts, to be corrected and tried again.
            ErrorReport::addLink(error, this);
        }
    });
}

bool NewItem::writeFields(const QString& folder)
{
    const QString title = Nickname->text();
    // Only a link a browser can open is stored; a host name alone gets https://.
    const QString url = Bookmarks::openableUrl(Path->text());
    if (!m_editedTitle.isEmpty()) {
        // A new title never takes another link's place, as with F2.
        const std::optional<Links::Change> change = trashOrAsk(this, [&](Links::Existing existing) {
            return Links::editLink(folder, m_editedTitle, title, url, existing);
        });
        if (!change)
            return false;
        m_program.history().add(LinkHistory::named(QStringLiteral("Edit"), m_editedTitle), folder, {*change});
        return true;
    }
    try {
        const Links::Change change = Links::writeLink(folder, title, url, Links::Existing::Refuse);
        m_program.history().add(LinkHistory::named(QStringLiteral("New"), title), folder, {change});
        return true;
    } catch (const Error& error) {
        if (error.number() != Error::FileAlreadyExists)
            throw;
    }
    QString known;
    try {
        known = QStringLiteral(" (%1)").arg(Error::quoted(Links::readLinkUrl(folder, title)));
    } catch (const Error&) {
        // Its file cannot be read: the question names no URL.
    }
    if (!MessageBox::ask(
            this, MessageBox::Icon::Exclamation, windowTitle(),
            QStringLiteral("A link called \"%1\" already exists%2. Replace it?").arg(Error::quoted(title), known)))
        return false;
    const std::optional<Links::Change> change =
        trashOrAsk(this, [&](Links::Existing existing) { return Links::writeLink(folder, title, url, existing); });
    if (!change)
        return false;
    m_program.history().add(LinkHistory::named(QStringLiteral("Replace"), title), folder, {*change});
    return true;
}

std::optional<Links::Change> NewItem::trashOrAsk(QWidget* parent,
                                                 const std::function<Links::Change(Links::Existing)>& write)
{
    // The old link is deleted for good only when the user says so; No keeps it (and this
    // window with the user's texts).
    bool declined = false;
    const auto ask = [parent, &declined](const Error& reason) {
        declined = !ErrorReport::deleteForGood(reason, parent);
        return !declined;
    };
    try {
        return Links::trashOr(ask, write);
    } catch (const Error&) {
        if (declined)
            return std::nullopt;
        throw;
    }
}

void NewItem::CanBTN_Click()
{
    ErrorReport::unhandled(m_program, [this] { m_program.unloadNewItem(); });
}
