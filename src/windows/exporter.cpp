// SPDX-License-Identifier: MIT
#include "exporter.h"

#include "controltable.h"
#include "errorreport.h"
#include "icons.h"
#include "program.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

Exporter::Exporter(Program& program) : m_program(program)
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
}

void Exporter::createControls()
{
    // Page n's title lies 240 + 840 (n - 1) twips from the top, its URL 360 below it.
    struct Row {
        QLabel*& label;
        QLineEdit*& field;
    };
    const Row rows[] = {{Label1, T1}, {Label2, U1}, {Label3, T2}, {Label4, U2}, {Label5, T3},
                        {Label6, U3}, {Label7, T4}, {Label8, U4}, {Label9, T5}, {Label10, U5}};
    for (int i = 0; i < 10; ++i) {
        const int page = i / 2 + 1;
        const bool url = i % 2 == 1;
        const int top = 240 + 840 * (page - 1) + (url ? 360 : 0);
        const QString caption = (url ? QStringLiteral("Page URL %1") : QStringLiteral("Page Title %1")).arg(page);
        const QString field = (url ? QStringLiteral("U%1") : QStringLiteral("T%1")).arg(page);
        rows[i].label =
            createControl<QLabel>(this, {QStringLiteral("Label%1").arg(i + 1), caption, {120, top, 975, 255}});
        rows[i].field = createControl<QLineEdit>(this, {field, {}, {1200, top, 3015, 285}});
    }
    label11 = createControl<QLabel>(
        this, {QStringLiteral("label11"), QStringLiteral("Book Location"), {120, 4560, 1095, 255}});
    B1 = createControl<QLineEdit>(this, {QStringLiteral("B1"), initialBookPath(), {1200, 4560, 2655, 285}});
    btnMore = createControl<QPushButton>(this, {QStringLiteral("btnMore"),
                                                QStringLiteral("..."),
                                                {3960, 4590, 255, 255},
                                                Twips::font(QStringLiteral("Arial"), 8.25, true)});
    OKButton =
        createControl<QPushButton>(this, {QStringLiteral("OKButton"), QStringLiteral("OK"), {1200, 4920, 1215, 375}});
    CancelButton = createControl<QPushButton>(
        this, {QStringLiteral("CancelButton"), QStringLiteral("Cancel"), {2640, 4920, 1215, 375}});
    // No default button: Enter in a text field does nothing. A focused button answers Enter
    // as well as Space, as buttons do everywhere; outside a dialog, auto-default means only that.
    for (QPushButton* button : {btnMore, OKButton, CancelButton}) {
        button->setAutoDefault(true);
        button->setDefault(false);
    }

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
    // A browser's bookmark file is imported too; which of the two a file is, its contents tell.
    // Both show at first: a browser's bookmarks.html is what most users come to import.
    const QString importFilter = QStringLiteral("Books and bookmarks (*.hmb *.html *.htm);;Hopmark books (*.hmb);;"
                                                "Browser bookmarks (*.html *.htm);;All files (*)");
    chooseDialog = browserDialog();
    const QString bookFolder = bookDialogFolder();
    const QString bookSuffix = bookDialogSuffix();
    // A book is read from an existing file, and written to a new or an existing one.
    importDialog = {QStringLiteral("Import Hopmark Book..."),
                    importFilter,
                    bookFolder,
                    bookSuffix,
                    false,
                    FileDialogKind::ExistingFile};
    exportDialog = {QStringLiteral("Export Book..."), bookFilter, bookFolder, bookSuffix, false,
                    FileDialogKind::NewOrExistingFile};
    exportLinksDialog = {QStringLiteral("Export All Links..."),
                         QStringLiteral("Browser bookmarks (*.html *.htm)"),
                         QDir::home().filePath(QStringLiteral("hopmark-links.html")),
                         QStringLiteral("html"),
                         false,
                         FileDialogKind::SaveFile};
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

void Exporter::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Exporter::closeEvent(QCloseEvent* event)
{
    event->accept();
    ErrorReport::unhandled(m_program, [this] { m_program.unloadExporter(); });
}
