// SPDX-License-Identifier: MIT
#include "newitem.h"

#include "error.h"
#include "errorreport.h"
#include "forms.h"
#include "icons.h"
#include "links.h"
#include "messagebox.h"
#include "settings.h"
#include "twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NewItem::NewItem()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      pup(this)
{
    setObjectName(QStringLiteral("NewItem"));
    setWindowTitle(QStringLiteral("Add New Item"));
    setWindowIcon(Icons::addItem());
    setFont(Twips::font(QStringLiteral("MS Sans Serif"), 8.25, true));
    // The program ends when its last loaded window is unloaded, hidden or not; Qt must not
    // end it when this window closes while the main window is hidden.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The client area, on every load, at the same place of the screen: never centred.
    setGeometry(Twips::rect(4995, 4710, 4665, 1545));
    setFixedSize(size());

    createFields();
    createMenu();
    Forms::loaded(this);
}

void NewItem::createFields()
{
    const QFont arial = Twips::font(QStringLiteral("Arial"), 8.25, false);

    Label1 = new QLabel(QStringLiteral("Title"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rect(120, 120, 495, 255));
    Label1->setFont(arial);

    Nickname = new QLineEdit(QStringLiteral("New Hopmark"), this);
    Nickname->setObjectName(QStringLiteral("Nickname"));
    Nickname->setGeometry(Twips::rect(720, 120, 3255, 285));
    Nickname->setFont(arial);
    QPalette white = Nickname->palette();
    white.setColor(QPalette::Base, Qt::white);
    Nickname->setPalette(white);

    Label2 = new QLabel(QStringLiteral("URL"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(Twips::rect(120, 600, 495, 255));
    Label2->setFont(arial);

    Path = new QLineEdit(QStringLiteral("http://"), this);
    Path->setObjectName(QStringLiteral("Path"));
    Path->setGeometry(Twips::rect(720, 600, 3255, 285));
    Path->setFont(arial);

    OkBTN = new QPushButton(QStringLiteral("&Ok"), this);
    OkBTN->setObjectName(QStringLiteral("OkBTN"));
    OkBTN->setGeometry(Twips::rect(720, 1080, 855, 375));
    OkBTN->setFont(arial);
    OkBTN->setDefault(true);

    CanBTN = new QPushButton(QStringLiteral("&Cancel"), this);
    CanBTN->setObjectName(QStringLiteral("CanBTN"));
    CanBTN->setGeometry(Twips::rect(3120, 1080, 855, 375));
    CanBTN->setFont(arial);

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

void NewItem::unload()
{
    pup.hide();
    Forms::unload(this);
}

void NewItem::keyPressEvent(QKeyEvent* event)
{
    // The text boxes pass Enter on; Escape is passed on to nobody: no button answers it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OkBTN->click();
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
    ErrorReport::unhandled([this] {
        // Opening the key comes before the error handler: a failure there is not the
        // add-link report's to show.
        [[maybe_unused]] const SettingsKey setup = SettingsKey::open(Keys::WindowsSetup);
        try {
            if (Nickname->text() == QLatin1String("ZEPH") && Path->text() == QLatin1String("Marmalade")) {
                MessageBox::show(
                    this, MessageBox::Icon::Information, QStringLiteral("Easter Egg!"),
                    QStringLiteral("I bet you expected an easter egg!\nWell you found it! Be off with you!"));
                return;
            }
            Links::writeLink(linkFolderPath(), Nickname->text(), Path->text());
            Forms::main().refreshList();
            unload();
        } catch (const Error& error) {
            // The window stays with the user's texts, to be corrected and tried again.
            ErrorReport::addLink(error, this);
        }
    });
}

void NewItem::CanBTN_Click()
{
    ErrorReport::unhandled([this] { unload(); });
}
