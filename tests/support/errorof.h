// SPDX-License-Identifier: MIT
#pragma once

#include "error.h"

#include <QString>

/// Runs `call`: the number of the Error it throws, or 0 when it throws none. The error's
/// description goes to `description` when one is given.
template <typename Call> qint32 errorOf(Call call, QString* description = nullptr)
{
    try {
        call();
    } catch (const Error& error) {
        if (description)
            *description = error.description();
        return error.number();
    }
    return 0;
}
