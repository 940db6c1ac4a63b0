# SPDX-License-Identifier: MIT
# The Debian package's version, the first line of debian/changelog, is the program's, which
# `--version` prints; a local suffix (1.5+test1, 1.5~rc1) may follow it.
#
# Usage: cmake -DCHANGELOG=FILE -DVERSION=X.Y -P changelog_version.cmake
file(STRINGS "${CHANGELOG}" first LIMIT_COUNT 1)
if(NOT first MATCHES "^hopmark \\(([^)+~]*)[^)]*\\) ")
    message(FATAL_ERROR "${CHANGELOG} does not start with an entry of hopmark: ${first}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "debian/changelog gives ${CMAKE_MATCH_1}, the program is ${VERSION}: add an entry")
endif()
message(STATUS "debian/changelog: ${CMAKE_MATCH_1}")
