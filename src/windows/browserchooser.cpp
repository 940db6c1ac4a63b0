// SPDX-License-Identifier: MIT
#include "browserchooser.h"

#include "controltable.h"
#include "error.h"
#include "errorreport.h"
#include "exporter.h"
#include "icons.h"
#include "program.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>

namespace {

/// The largest picture file taken for a row's icon: an icon is a few kB.
constexpr qint64 maxIconFileBytes = 1 << 20;

/// A desktop entry's icon: a theme's icon by name, or a picture file by its absolute path.
/// Only a regular file of an icon's size is read, so that a pipe or a huge file put there
/// never holds up the window.
QIcon iconOf(const QString& icon)
{
    const QIcon fallback = QIcon::fromTheme(QStringLiteral("web-browser"));
    if (icon.isEmpty())
        return fallback;
    if (!QDir::isAbsolutePath(icon))
        return QIcon::fromTheme(icon, fallback);
    const QFileInfo file(icon);
    return file.isFile() && file.size() <= maxIconFileBytes ? QIcon(icon) : fallback;
}

} // namespace

BrowserChooser::BrowserChooser(const QList<Browsers::Choice>& choices, const QString& current,
                               FileDialogSettings otherDialog, QWidget* parent)
    : QDialog(parent), m_otherDialog(std::move(otherDialog))
{
    setObjectName(QStringLiteral("BrowserChooser"));
    setWindowTitle(QStringLiteral("Choose Browser"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(Icons::program());
    setFont(Twips::font(QStringLiteral("MS Sans Serif"), 8.25));
    setFixedSize(Twips::px(5040), Twips::px(4560));
    createControls();
    for (const Browsers::Choice& choice : choices)
        addRow(choice.name, iconOf(choice.icon), choice.value);
    selectCurrent(choices, current);
    m_otherRow = new QListWidgetItem(QStringLiteral("Other program..."), Choices);
    m_otherRow->setIcon(QIcon::fromTheme(QStringLiteral("folder-open")));
}

void BrowserChooser::createControls()
{
    Choices = createControl<QListWidget>(this, {QStringLiteral("Choices"), {}, {120, 120, 4800, 3720}});
    Choices->setIconSize(QSize(Twips::px(360), Twips::px(360)));
    Choices->setUniformItemSizes(true);
    OkBTN = createControl<QPushButton>(this, {QStringLiteral("OkBTN"), QStringLiteral("OK"), {2520, 4020, 1140, 375}});
    CanBTN =
        createControl<QPushButton>(this, {QStringLiteral("CanBTN"), QStringLiteral("Cancel"), {3780, 4020, 1140, 375}});
    OkBTN->setDefault(true);
    connect(OkBTN, &QPushButton::clicked, this, &BrowserChooser::OkBTN_Click);
    connect(CanBTN, &QPushButton::clicked, this, &BrowserChooser::CanBTN_Click);
    connect(Choices, &QListWidget::itemClicked, this, &BrowserChooser::Choices_Click);
    connect(Choices, &QListWidget::itemActivated, this, &BrowserChooser::Choices_DblClick);
    // OK takes a row: with none selected there is nothing to store.
    connect(Choices, &QListWidget::currentItemChanged, this,
            [this](const QListWidgetItem* item) { OkBTN->setEnabled(item != nullptr); });
    OkBTN->setEnabled(false);
}

void BrowserChooser::addRow(const QString& name, const QIcon& icon, const QString& value)
{
    auto* row = new QListWidgetItem(icon, name, Choices);
    row->setData(Qt::UserRole, value);
    row->setToolTip(Error::quoted(value));
}

void BrowserChooser::selectCurrent(const QList<Browsers::Choice>& choices, const QString& current)
{
    if (current.isEmpty())
        return;
    qsizetype row = Browsers::find(choices, current);
    if (row < 0) {
        // A program typed by hand or chosen with Other program...: shown as it is, and kept.
        addRow(Error::quoted(current), iconOf(QString()), current);
        row = Choices->count() - 1;
    }
    Choices->setCurrentRow(int(row));
}

void BrowserChooser::OkBTN_Click()
{
    QListWidgetItem* row = Choices->currentItem();
    if (!row)
        return;
    if (row == m_otherRow) {
        otherProgram();
        return;
    }
    m_chosen = row->data(Qt::UserRole).toString();
    accept();
}

void BrowserChooser::CanBTN_Click()
{
    reject();
}

void BrowserChooser::Choices_Click(QListWidgetItem* item)
{
    if (item == m_otherRow)
        otherProgram();
}

void BrowserChooser::Choices_DblClick(QListWidgetItem* item)
{
    // A click on Other program... has shown its dialog already.
    if (item != m_otherRow)
        OkBTN_Click();
}

void BrowserChooser::otherProgram()
{
    try {
        m_chosen = Browsers::programValue(FileDialog::choose(this, m_otherDialog));
        accept();
    } catch (const Error& error) {
        if (error.number() != Error::Cancelled)
            ErrorReport::general(error, this);
    }
}

void BrowserChooser::run(Program& program)
{
    // Opened before the command's own handler: a store without the key cannot go on.
    SettingsKey settings = SettingsKey::open(Keys::Settings);
    const QString current = readBrowserIfAny(settings);
    Exporter& exporter = program.exporter();
    program.fileCommand(
        [&exporter, &current] {
            BrowserChooser window(Browsers::installed(), current, exporter.chooseDialog, exporter.boxParent());
            if (window.exec() != QDialog::Accepted)
                throw Error(Error::Cancelled, QStringLiteral("Cancelled"));
            return window.chosen();
        },
        // Cancelled, the old Browser stays.
        [&settings](const QString& value) { writeBrowser(settings, value); });
}
