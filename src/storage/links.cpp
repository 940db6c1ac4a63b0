// SPDX-License-Identifier: MIT
#include "links.h"
