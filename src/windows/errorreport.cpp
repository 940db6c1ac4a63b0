// SPDX-License-Identifier: MIT
#include "errorreport.h"

#include "error.h"
#include "messagebox.h"
#include "program.h"

#include <exception>

namespace {

QString errorLabel(const Error& error)
{
    return QStringLiteral("Error ") + QString::number(error.number());
}

} // namespace

void ErrorReport::general(const Error& error, QWidget* parent)
{
    MessageBox::show(parent, MessageBox::Icon::Exclamation, errorLabel(error),
                     errorLabel(error) + QStringLiteral(":\n") + error.description());
}

void ErrorReport::addLink(const Error& error, QWidget* parent)
{
    MessageBox::show(parent, MessageBox::Icon::Critical, QStringLiteral("Error"),
                     errorLabel(error) + QStringLiteral(": ") + error.description());
}

void ErrorReport::unhandled(Program& program, const std::function<void()>& body)
{
    try {
        body();
    } catch (const Error& error) {
        MessageBox::show(nullptr, MessageBox::Icon::Critical, QStringLiteral("Hopmark"),
                         QStringLiteral("Hopmark has to stop.\n") + errorLabel(error) + QStringLiteral(": ") +
                             error.description());
        program.end(1);
    } catch (const std::exception& other) {
        MessageBox::show(nullptr, MessageBox::Icon::Critical, QStringLiteral("Hopmark"),
                         QStringLiteral("Hopmark has to stop.\n") + QString::fromLocal8Bit(other.what()));
        program.end(1);
    }
}
