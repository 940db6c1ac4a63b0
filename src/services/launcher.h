// SPDX-License-Identifier: MIT
#pragma once

#include "error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

/// Starts other programs: the browser that opens a link.
namespace Launcher {

/// How long after its start a program that ends with an error is reported as failed: long
/// enough for a URL opener to find that no browser is set up, short enough for the user to
/// connect the report with the double click.
constexpr int failureWindowMs = 3000;

/// What to do about a browser that is missing.
inline const QString missingBrowserHint =
    QStringLiteral("Choose a browser with Browser... in the list's menu or with hopmark-links browser.");

/// What to do about a browser that failed at once.
inline const QString failureHint =
    QStringLiteral("Choose a browser with Browser... in the list's menu or with hopmark-links browser, or set a "
                   "default web browser in your desktop's settings.");

/// Called once from the event loop: with Error::ProgramFailed when the started program ended
/// with a non-zero status or a signal within failureWindowMs of its start, otherwise (it
/// still runs then, or it ended well) with nothing.
using Verdict = std::function<void(const std::optional<Error>& failure)>;

/// Opens `url` in `browser` (the Browser value, see BrowserCommand) as a double click on a
/// link does: the URL is one argument of its own. Returns at once: the browser runs in a
/// session of its own, with standard input from /dev/null, and outlives us; once it ends it is
/// reaped from the event loop. No shell sees the URL. Throws Error::ValueNotFound when no
/// browser is chosen (empty), BrowserCommand::fromValue()'s and Links::checkOpenable()'s
/// refusals, Error::FileNotFound when there is no such program (neither as given nor, for a bare name,
/// on the PATH) and Error::ProgramNotStarted when it exists but cannot be started.
/// `verdict`, when given, is called as its type says unless `context` is gone by then.
void openUrl(const QString& browser, const QString& url, QObject* context = nullptr, Verdict verdict = {});

} // namespace Launcher
