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
/// Return open the selected entry as a double click does. F2 edits the current title in
/// place (the model hears of the new title); Delete, Copy and Paste are reported. A title
/// dragged out carries the model's data for it; what other programs drop anywhere on the list
/// goes to the model. An empty list shows a faint hint, unless it shows what words found. Text
/// typed in the list (in place of the view's jump to a title's first letters), Backspace,
/// Escape and Ctrl+F are reported, for finding links by words.
class LinkList : public QListView {
    Q_OBJECT
public:
    explicit LinkList(QWidget* parent);

    /// The hint an empty list shows.
    static QString emptyHint();
    /// Keeps `pixels` at the bottom free of rows, for the field drawn over them.
    void leaveRoomBelow(int pixels);
    /// Whether the list shows what words found: empty, it shows no hint.
    void setFound(bool found) { m_found = found; }

signals:
    void rightButtonDown(const QPoint& globalPos);
    void openRequested();
    void deleteRequested();
    /// Shift+F2: the selected link is to be edited in the add-link window.
    void editRequested();
    /// Ctrl+Z: the last change is to be taken back.
    void undoRequested();
    void copyRequested();
    void pasteRequested();
    /// Text typed into the list, or given by an input method.
    void typed(const QString& text);
    void backspacePressed();
    void escapePressed();
    void findRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyboardSearch(const QString& search) override;

private:
    /// Whether a drag over the list may be dropped: it comes from another program or
    /// window, and the model takes its data.
    bool takes(const QDropEvent* event) const;
    bool m_dragTaken = false;
    bool m_found = false;
};
