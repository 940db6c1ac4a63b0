// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QListView>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <optional>

/// A flat button that shows an SVG picture on black, rendered at the screen's pixel size.
class GlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    GlyphButton(const QString& svgPath, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_svgPath;
    QPixmap m_picture;
};

/// The handle that moves the borderless window it sits on when dragged, or with the arrow
/// keys when it has the focus (a pixel at a time, ten with Shift).
class PositionHandle : public QWidget {
    Q_OBJECT
public:
    PositionHandle(const QString& svgPath, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_svgPath;
    QPixmap m_picture;
    // Where the pointer holds the window, while we move it ourselves.
    std::optional<QPoint> m_grip;
};

/// The list of titles. A right button press reports where it went down without touching
/// the selection, so that a menu command acts on the entry selected before; Enter and
/// Return open the selected entry as a double click does.
class LinkList : public QListView {
    Q_OBJECT
public:
    explicit LinkList(QWidget* parent);

signals:
    void rightButtonDown(const QPoint& globalPos);
    void openRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
