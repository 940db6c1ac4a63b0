// SPDX-License-Identifier: MIT
#include "books.h"
