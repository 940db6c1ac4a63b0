// SPDX-License-Identifier: MIT
#include "seams.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

/// Calls `shown` with every Browser... window as it is shown.
class ChooserWatch : public QObject {
public:
    explicit ChooserWatch(std::function<void(QDialog&)> shown) : m_shown(std::move(shown))
    {
        // A filter on the application sees events for every object, so a Browser... window is
        // caught wherever it is created; the application must exist before this runs.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("BrowserChooser")) {
            if (auto* window = qobject_cast<QDialog*>(watched)) {
                // From the window's own modal loop, once it runs.
                QPointer<QDialog> guarded(window);
                // The window is the timer's context, so the call is dropped if the window is
                // destroyed first; the guard covers a deletion between queueing and running.
                QTimer::singleShot(0, window, [this, guarded] {
                    if (guarded)
                        m_shown(*guarded);
                });
            }
        }
        // The base class does not consume the event, so the window still shows as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QDialog&)> m_shown;
};

QListWidget* choicesOf(QDialog& window)
{
    return window.findChild<QListWidget*>(QStringLiteral("Choices"));
}

} // namespace

Seams::Seams()
{
    MessageBox::setHandler([this](const MessageBox::Shown& shown) { messages.append(shown); });
    // Questions are recorded like any box, then take the next queued answer; an empty queue
    // answers false.
    MessageBox::setAnswerer([this](const MessageBox::Shown& shown) {
        messages.append(shown);
        return !yesNo.isEmpty() && yesNo.takeFirst();
    });
    // A queued std::nullopt and an empty queue both come back as Cancel.
    FileDialog::setHandler([this](const FileDialogSettings& settings) -> std::optional<QString> {
        dialogs.append(settings);
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    });
    // The watch lives exactly as long as these seams, so windows shown after they are gone are
    // left alone.
    m_chooserWatch = std::make_unique<ChooserWatch>([this](QDialog& window) { answerChooser(window); });
}

void Seams::answerChooser(QDialog& window)
{
    // The rows and the selection are recorded before any answer clicks, so they show the window as
    // it first appeared; a current item that is not selected counts as no selection.
    Chooser shown;
    if (QListWidget* choices = choicesOf(window)) {
        for (int i = 0; i < choices->count(); ++i)
            shown.rows << choices->item(i)->text();
        if (choices->currentItem() && choices->currentItem()->isSelected())
            shown.selected = choices->currentItem()->text();
    }
    choosers.append(shown);
    // An answer may close and delete the window, so it is checked through the guard afterwards.
    QPointer<QDialog> guarded(&window);
    if (!chooserAnswers.isEmpty())
        chooserAnswers.takeFirst()(window);
    else
        clickRow(window, QStringLiteral("Other program..."), false);
    // A window left open would hold the test in its modal loop for ever.
    if (guarded && guarded->isVisible())
        clickButton(*guarded, "CanBTN");
}

void Seams::clickRow(QDialog& window, const QString& text, bool ok)
{
    QListWidget* choices = choicesOf(window);
    // A window without a Choices list finds no row, warns and is cancelled.
    const QList<QListWidgetItem*> found =
        choices ? choices->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>();
    if (found.isEmpty()) {
        qWarning("The Browser... window has no row %s", qPrintable(text));
        clickButton(window, "CanBTN");
        return;
    }
    QPointer<QDialog> guarded(&window);
    // The item is scrolled into view first, so its visual rectangle lies inside the viewport and
    // the click lands on it.
    choices->scrollToItem(found.first());
    QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, choices->visualItemRect(found.first()).center());
    // The click itself may already have closed or deleted the window.
    if (ok && guarded && guarded->isVisible())
        clickButton(*guarded, "OkBTN");
}

void Seams::clickButton(QDialog& window, const char* name)
{
    if (auto* button = window.findChild<QPushButton*>(QLatin1String(name)))
        QTest::mouseClick(button, Qt::LeftButton);
}

Seams::~Seams()
{
    // Cleared so that a later box or dialog does not call lambdas that point at these destroyed
    // seams.
    MessageBox::setHandler({});
    MessageBox::setAnswerer({});
    FileDialog::setHandler({});
}

QString Seams::onlyBox() const
{
    // With two boxes this yields "<2 boxes shown>" and then each box on its own line; since it
    // starts with "<" and box() starts with an icon name, it never equals a single box.
    if (messages.size() != 1) {
        QString shown = QStringLiteral("<%1 boxes shown>").arg(messages.size());
        for (const MessageBox::Shown& each : messages)
            shown += QStringLiteral("\n") + box(each.icon, each.title, each.text);
        return shown;
    }
    const MessageBox::Shown& shown = messages.constFirst();
    return box(shown.icon, shown.title, shown.text);
}

QString Seams::box(MessageBox::Icon icon, const QString& title, const QString& text)
{
    // Indexed by the icon's integer value, so the enum must run from 0 to 3 in this order.
    static const char* const names[] = {"no icon", "information", "exclamation", "critical"};
    return QLatin1String(names[int(icon)]) + QStringLiteral(" | ") + title + QStringLiteral(" | ") + text;
}
