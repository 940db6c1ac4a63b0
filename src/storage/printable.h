// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// `text` as a message can quote it: tabs, line ends and other control characters, and the
/// invisible controls that change the direction of text, spelled out ("\t", "\x1b",
/// "\u202e"), so that outside text never reaches a message box or a terminal raw.
QString printable(const QString& text);
