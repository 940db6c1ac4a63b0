// SPDX-License-Identifier: MIT
#include "main.h"

Main::Main() {}
