// SPDX-License-Identifier: MIT
#include "exporter.h"

#include "books.h"
#include "error.h"
#include "errorreport.h"
#include "forms.h"
#include "icons.h"
#include "messagebox.h"
#include "twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

void place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(Twips::rect(left, top, width, height));
}

} // namespace

Exporter::Exporter()
{
    setObjectName(QStringLiteral("Exporter"));
    setWindowTitle(QStringLiteral("Export Book..."));
    // A fixed dialog frame with a close box only. A tool window stays out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(Icons::addItem());
    setFont(Twips::font(QStringLiteral("MS Sans Serif"), 8.25));
    setFixedSize(Twips::px(5295), Twips::px(5340));
    createControls();
    createDialogs();
    if (const QScreen* screen = this->screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->geometry()));
    Forms::loaded(this);
}

QString Exporter::initialBookPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\hopmark1.hmb");
#else
    return QDir::homePath() + QStringLiteral("/hopmark1.hmb");
#endif
}

void Exporter::createControls()
{
    const auto label = [this](const QString& name, const QString& text, int top, int width) {
        auto* control = new QLabel(text, this);
        control->setObjectName(name);
        place(control, 120, top, width, 255);
        return control;
    };
    const auto field = [this](const QString& name, int top, int width) {
        auto* control = new QLineEdit(this);
        control->setObjectName(name);
        place(control, 1200, top, width, 285);
        return control;
    };
    const auto button = [this](const QString& name, const QString& caption) {
        auto* control = new QPushButton(caption, this);
        control->setObjectName(name);
        // Enter and Escape do nothing special in this window: no default button.
        control->setAutoDefault(false);
        control->setDefault(false);
        return control;
    };

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Page Title 1"), 240, 975);
    T1 = field(QStringLiteral("T1"), 240, 3015);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Page URL 1"), 600, 975);
    U1 = field(QStringLiteral("U1"), 600, 3015);
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Page Title 2"), 1080, 975);
    T2 = field(QStringLiteral("T2"), 1080, 3015);
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("Page URL 2"), 1440, 975);
    U2 = field(QStringLiteral("U2"), 1440, 3015);
    Label5 = label(QStringLiteral("Label5"), QStringLiteral("Page Title 3"), 1920, 975);
    T3 = field(QStringLiteral("T3"), 1920, 3015);
    Label6 = label(QStringLiteral("Label6"), QStringLiteral("Page URL 3"), 2280, 975);
    U3 = field(QStringLiteral("U3"), 2280, 3015);
    Label7 = label(QStringLiteral("Label7"), QStringLiteral("Page Title 4"), 2760, 975);
    T4 = field(QStringLiteral("T4"), 2760, 3015);
    Label8 = label(QStringLiteral("Label8"), QStringLiteral("Page URL 4"), 3120, 975);
    U4 = field(QStringLiteral("U4"), 3120, 3015);
    Label9 = label(QStringLiteral("Label9"), QStringLiteral("Page Title 5"), 3600, 975);
    T5 = field(QStringLiteral("T5"), 3600, 3015);
    Label10 = label(QStringLiteral("Label10"), QStringLiteral("Page URL 5"), 3960, 975);
    U5 = field(QStringLiteral("U5"), 3960, 3015);
    label11 = label(QStringLiteral("label11"), QStringLiteral("Book Location"), 4560, 1095);
    B1 = field(QStringLiteral("B1"), 4560, 2655);
    B1->setText(initialBookPath());

    btnMore = button(QStringLiteral("btnMore"), QStringLiteral("..."));
    btnMore->setFont(Twips::font(QStringLiteral("Arial"), 8.25, true));
    place(btnMore, 3960, 4590, 255, 255);
    OKButton = button(QStringLiteral("OKButton"), QStringLiteral("OK"));
    place(OKButton, 1200, 4920, 1215, 375);
    CancelButton = button(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
    place(CancelButton, 2640, 4920, 1215, 375);

    const QList<QWidget*> tabOrder = {OKButton, CancelButton, T1, U1, T2, U2, T3, U3, T4, U4, T5, U5, B1, btnMore};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    OKButton->setFocus();

    connect(OKButton, &QPushButton::clicked, this, &Exporter::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &Exporter::CancelButton_Click);
    connect(btnMore, &QPushButton::clicked, this, &Exporter::btnMore_Click);
}

void Exporter::createDialogs()
{
    const QString bookFilter = QStringLiteral("Hopmark Book (*.hmb)");
#ifdef Q_OS_WIN
    chooseDialog = {QStringLiteral("Choose Browser"), QStringLiteral("Executable (*.exe)"),
                    QStringLiteral("c:\\program files"), QStringLiteral("exe")};
    importDialog = {QStringLiteral("Import Hopmark Book..."), bookFilter, QStringLiteral("C:\\Windows"),
                    QStringLiteral("hmb")};
    exportDialog = {QStringLiteral("Export Book..."), bookFilter, QStringLiteral("C:\\Windows"), QStringLiteral("hmb")};
#else
    // Programs here have no ".exe": the browser is any executable file, most likely in /usr/bin.
    // No default suffix: Qt's own dialog would append it to a typed name without looking
    // whether that name exists, and a book may have been saved without an extension.
    chooseDialog = {QStringLiteral("Choose Browser"), QStringLiteral("Executable (*)"), QStringLiteral("/usr/bin"),
                    QString(), true};
    importDialog = {QStringLiteral("Import Hopmark Book..."), bookFilter, QDir::homePath(), QString()};
    exportDialog = {QStringLiteral("Export Book..."), bookFilter, QDir::homePath(), QString()};
#endif
}

QStringList Exporter::bookFields() const
{
    return {T1->text(), U1->text(), T2->text(), U2->text(), T3->text(),
            U3->text(), T4->text(), U4->text(), T5->text(), U5->text()};
}

QWidget* Exporter::boxParent()
{
    return isVisible() ? this : nullptr;
}

void Exporter::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Export Books... on a window that is already open brings it to the front: it has no
    // task bar entry by which the user could find it behind other windows.
    if (visible) {
        raise();
        activateWindow();
    }
}

void Exporter::OKButton_Click()
{
    ErrorReport::unhandled([this] {
        if (T1->text().isEmpty() || U1->text().isEmpty()) {
            MessageBox::show(this, MessageBox::Icon::None, QStringLiteral("Hopmark"),
                             QStringLiteral("The first page must be\nused to export a book!"));
        } else {
            try {
                Books::writeBook(B1->text(), bookFields());
            } catch (const Error& error) {
                // A book that cannot be written must not cost the user the pages typed:
                // the window stays open with them, to correct the path or the title.
                ErrorReport::general(error, this);
                return;
            }
        }
        hide();
    });
}

void Exporter::CancelButton_Click()
{
    ErrorReport::unhandled([this] {
        unload();
        Forms::main().show();
    });
}

void Exporter::closeEvent(QCloseEvent* event)
{
    event->accept();
    ErrorReport::unhandled([this] { unload(); });
}

void Exporter::btnMore_Click()
{
    ErrorReport::unhandled([this] {
        try {
            Forms::main().unload();
            const QString path = FileDialog::choose(this, exportDialog);
            if (!path.isEmpty()) {
                B1->setText(path);
            } else {
                MessageBox::show(this, MessageBox::Icon::None, QStringLiteral("Illegal Filename!"),
                                 QStringLiteral("Illegal filename: ") + path);
            }
            // Also after the message: the main window, with the tray icon, must not stay away.
            Forms::main().show();
        } catch (const Error& error) {
            if (error.number() != Error::Cancelled)
                ErrorReport::general(error, this);
            Forms::main().show();
        }
    });
}

void Exporter::unload()
{
    Forms::unload(this);
}
