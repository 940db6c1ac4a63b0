// SPDX-License-Identifier: MIT
#include "controls.h"

#include "icons.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace {

// Paints a glyph control: black ground, its picture rendered for the control's size and
// screen (again when it moves to a screen of another pixel ratio), and the keyboard focus as
// a ring in the highlight colour around the whole picture, leaving the small glyph untouched.
void paintGlyph(QWidget* widget, const QString& svgPath, QPixmap& cache, QPoint offset)
{
    QPainter painter(widget);
    painter.fillRect(widget->rect(), Qt::black);
    const qreal ratio = widget->devicePixelRatioF();
    if (cache.isNull() || cache.devicePixelRatio() != ratio || cache.deviceIndependentSize() != widget->size())
        cache = Icons::render(svgPath, widget->size(), ratio);
    painter.drawPixmap(offset, cache);
    if (!widget->hasFocus())
        return;
    const QColor colour = widget->palette().color(QPalette::Highlight);
    const QRect r = widget->rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

/// Whether the key types text, as a letter, digit, sign or blank, without Ctrl, Alt or Meta.
bool isTyped(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

} // namespace

GlyphButton::GlyphButton(const QString& svgPath, QWidget* parent) : QAbstractButton(parent), m_svgPath(svgPath)
{
    // A click must leave the keyboard focus where it was (on the list).
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize GlyphButton::sizeHint() const
{
    return {16, 16};
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    // Pressed, the raised picture moves down and to the right by a pixel, as a pushed key does.
    paintGlyph(this, m_svgPath, m_picture, isDown() ? QPoint(1, 1) : QPoint(0, 0));
}

PositionHandle::PositionHandle(const QString& svgPath, QWidget* parent) : QWidget(parent), m_svgPath(svgPath)
{
    setCursor(Qt::SizeAllCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PositionHandle::paintEvent(QPaintEvent*)
{
    paintGlyph(this, m_svgPath, m_picture, QPoint(0, 0));
}

void PositionHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The window manager moves the window where it can (it knows the screen edges and
    // snapping); otherwise the window follows the pointer.
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove()) {
        m_grip.reset();
        return;
    }
    m_grip = event->globalPosition().toPoint() - window()->pos();
}

void PositionHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grip && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - *m_grip);
}

void PositionHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_grip.reset();
}

void PositionHandle::keyPressEvent(QKeyEvent* event)
{
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    QPoint by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = {-step, 0};
        break;
    case Qt::Key_Right:
        by = {step, 0};
        break;
    case Qt::Key_Up:
        by = {0, -step};
        break;
    case Qt::Key_Down:
        by = {0, step};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    window()->move(window()->pos() + by);
}

LinkList::LinkList(QWidget* parent) : QListView(parent)
{
    // The list shows the folder; only F2 edits a title, as in a file manager, and the new
    // title goes to the folder, from which the list is read again.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

QString LinkList::emptyHint()
{
    return QStringLiteral("Right-click or drop a link here");
}

void LinkList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit rightButtonDown(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QListView::mousePressEvent(event);
}

void LinkList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the left button opens a link; a quick second right press is another right press.
    if (event->button() == Qt::RightButton) {
        mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void LinkList::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The right button opened the menu already when it went down; the menu key opens it
    // here, below the current entry, so the keyboard reaches every command too.
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    const QRect current = visualRect(currentIndex());
    const QPoint at = current.isValid() ? current.bottomLeft() : QPoint(0, 0);
    emit rightButtonDown(viewport()->mapToGlobal(at));
}

void LinkList::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // The Enter that ends an edit in place reaches the list too, after the editor.
    const bool editing = state() == QAbstractItemView::EditingState;
    if (plain && !editing && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        emit openRequested();
    } else if (plain && event->key() == Qt::Key_Delete) {
        event->accept();
        emit deleteRequested();
    } else if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::ShiftModifier) {
        // Before the view, which would take any F2 for an edit in place.
        event->accept();
        emit editRequested();
    } else if (event->matches(QKeySequence::Undo) && !editing) {
        event->accept();
        emit undoRequested();
    } else if (event->matches(QKeySequence::Copy)) {
        // The view's own copy would give the title; the link's URL is what is wanted.
        event->accept();
        emit copyRequested();
    } else if (event->matches(QKeySequence::Paste)) {
        event->accept();
        emit pasteRequested();
    } else if (!editing && event->matches(QKeySequence::Find)) {
        event->accept();
        emit findRequested();
    } else if (plain && !editing && event->key() == Qt::Key_Backspace) {
        event->accept();
        emit backspacePressed();
    } else if (plain && !editing && event->key() == Qt::Key_Escape) {
        event->accept();
        emit escapePressed();
    } else if (!editing && isTyped(event)) {
        event->accept();
        emit typed(event->text());
    } else {
        QListView::keyPressEvent(event);
    }
}

void LinkList::keyboardSearch(const QString& search)
{
    // Only an input method's text comes here; keys are taken before.
    if (!search.isEmpty())
        emit typed(search);
}

void LinkList::leaveRoomBelow(int pixels)
{
    setViewportMargins(0, 0, 0, pixels);
}

void LinkList::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (m_found || (model() && model()->rowCount(rootIndex()) > 0))
        return;
    // A hint painted in the empty view, never a row: it cannot be selected, opened or deleted.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, emptyHint());
}

void LinkList::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    // Qt's own drag, but with the row's picture as it stands on the screen.
    QMimeData* data = model()->mimeData({index});
    if (!data)
        return;
    // Qt deletes the drag once the other program has its data: on X11 that can be after
    // exec() returns.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(visualRect(index)));
    drag->exec(supportedActions, Qt::CopyAction);
}

bool LinkList::takes(const QDropEvent* event) const
{
    // A title dropped back on the list would only be added again.
    if (event->source() == this)
        return false;
    return model() && model()->canDropMimeData(event->mimeData(), Qt::CopyAction, -1, -1, rootIndex());
}

void LinkList::dragEnterEvent(QDragEnterEvent* event)
{
    // Decided once, as the drag comes in: the data of another program's drag is fetched from
    // it, too slow for every move.
    m_dragTaken = takes(event);
    if (!m_dragTaken) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void LinkList::dragMoveEvent(QDragMoveEvent* event)
{
    // Anywhere on the list: a link is added, not put at a place.
    if (!m_dragTaken) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void LinkList::dropEvent(QDropEvent* event)
{
    if (!m_dragTaken) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    if (model()->dropMimeData(event->mimeData(), Qt::CopyAction, -1, -1, rootIndex()))
        event->accept();
    else
        event->ignore();
}
