// SPDX-License-Identifier: MIT
#pragma once

class QString;

/// Writes `count` link files into `folder` (ending in a separator), in no particular order and
/// with titles in mixed case, so that the case-insensitive sort has work to do. False when a
/// file cannot be written.
bool makeLinks(const QString& folder, int count);
