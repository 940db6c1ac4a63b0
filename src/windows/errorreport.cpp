// SPDX-License-Identifier: MIT
#include "errorreport.h"

#include "error.h"
#include "messagebox.h"
#include "program.h"

#include <QTextStream>

#include <exception>

namespace {

// Both the title and the text of a box start with this, e.g. an error numbered 53 gives "Error
// 53".
QString errorLabel(const Error& error)
{
    return QStringLiteral("Error ") + QString::number(error.number());
}

} // namespace

void ErrorReport::general(const Error& error, QWidget* parent, const QString& hint)
{
    QString text = errorLabel(error) + QStringLiteral(":\n") + error.description();
    if (!hint.isEmpty())
        text += u'\n' + hint;
    // The title is the label alone; the text repeats it before the description.
    MessageBox::show(parent, MessageBox::Icon::Exclamation, errorLabel(error), text);
}

void ErrorReport::addLink(const Error& error, QWidget* parent)
{
    MessageBox::show(parent, MessageBox::Icon::Critical, QStringLiteral("Error"),
                     errorLabel(error) + QStringLiteral(": ") + error.description());
}

bool ErrorReport::deleteForGood(const Error& error, QWidget* parent)
{
    // The question follows the description after a full stop; the result is whatever
    // MessageBox::ask answers.
    return MessageBox::ask(parent, MessageBox::Icon::Exclamation, QStringLiteral("Hopmark"),
                           error.description() + QStringLiteral(". Delete it for good?"));
}

namespace {

/// The body's Error, for `fix` to add a line about it, or any other exception: the top-level
/// report, and the program ends.
void runUnhandled(Program& program, const std::function<void()>& body, const std::function<QString(const Error&)>& fix)
{
    QString text;
    try {
        // A body that returns normally skips the report and leaves the program running.
        body();
        return;
    } catch (const Error& error) {
        text = errorLabel(error) + QStringLiteral(": ") + error.description();
        // An empty line from `fix` adds nothing to the text.
        if (const QString line = fix(error); !line.isEmpty())
            text += u'\n' + line;
    } catch (const std::exception& other) {
        // A non-Error exception has no number: its what() text, through Error::quoted with a limit
        // of 1000, is the whole report.
        text = Error::quoted(QByteArrayView(other.what()), 1000);
    }
    text = QStringLiteral("Hopmark has to stop.\n") + text;
    // Before the box, which waits for its OK.
    QTextStream(stderr) << text << Qt::endl;
    MessageBox::show(nullptr, MessageBox::Icon::Critical, QStringLiteral("Hopmark"), text);
    // Only after the box's OK: the program ends with status 1.
    program.end(1);
}

} // namespace

void ErrorReport::unhandled(Program& program, const std::function<void()>& body)
{
    // No error gets an extra line here.
    runUnhandled(program, body, [](const Error&) { return QString(); });
}

void ErrorReport::unhandledAtStart(Program& program, const std::function<void()>& body)
{
    runUnhandled(program, body, [](const Error& error) {
        // Only these three numbers get the setup hint; every other number gets none.
        switch (error.number()) {
        case Error::KeyNotFound:
        case Error::ValueNotFound:
        case Error::PathNotFound:
            return QStringLiteral("Run hopmark-setup to create the settings and the link folder.");
        default:
            return QString();
        }
    });
}
