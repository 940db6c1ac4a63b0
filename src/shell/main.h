// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

/// The main window: the list of links.
class Main : public QWidget {
    Q_OBJECT
public:
    Main();
};
