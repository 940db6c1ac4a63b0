// SPDX-License-Identifier: MIT
// The part of Main that finds links by words: text typed into the list opens a small field
// over its bottom edge, and the list shows only the links whose title or URL holds every word,
// the first one selected. Escape, or an empty field, brings the whole list back.
#include "main_window.h"

#include "controls.h"
#include "findfield.h"
#include "titlefilter.h"
#include "titlemodel.h"
#include "urlreader.h"

void Main::createFind()
{
    txtFind = new FindField(Hopmarks, this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setFont(Hopmarks->font());
    txtFind->hide();
    m_urls = new UrlReader(this);

    connect(txtFind, &QLineEdit::textChanged, this, &Main::txtFind_Change);
    connect(txtFind, &FindField::enterPressed, this, [this] {
        // Nothing found, nothing to open.
        if (!selectedTitle().isEmpty())
            Hopmarks_DblClick();
    });
    connect(txtFind, &FindField::escapePressed, this, &Main::closeFind);
    connect(txtFind, &FindField::leftEmpty, this, &Main::closeFind);
    connect(m_urls, &UrlReader::urlsRead, this,
            [this](const QStringList& titles, std::shared_ptr<const LinkFilter::FoldedTexts> foldedTitles,
                   std::shared_ptr<const LinkFilter::FoldedTexts> foldedUrls) {
                const QString selected = selectedTitle();
                const bool filtering = m_filter->isFiltering();
                m_filter->setUrls(titles, std::move(foldedTitles), std::move(foldedUrls));
                if (!filtering)
                    return;
                // More may be found now; the selected find stays selected.
                const QModelIndex current = m_filter->indexOfTitle(selected);
                selectRow(current.isValid() ? current : m_filter->index(0), QAbstractItemView::EnsureVisible);
            });
}

void Main::showFind()
{
    if (txtFind->isHidden()) {
        txtFind->show();
        placeFind();
        Hopmarks->scrollTo(Hopmarks->currentIndex());
    }
    txtFind->setFocus(Qt::ShortcutFocusReason);
    txtFind->selectAll();
}

void Main::Hopmarks_Typed(const QString& text)
{
    if (txtFind->isHidden()) {
        // A blank finds nothing; "/" opens the field, as a browser's find does.
        if (text.trimmed().isEmpty())
            return;
        showFind();
        if (text == QLatin1String("/"))
            return;
    }
    txtFind->setFocus(Qt::OtherFocusReason);
    txtFind->end(false);
    txtFind->insert(text);
}

void Main::Hopmarks_Backspace()
{
    if (txtFind->isHidden())
        return;
    txtFind->setFocus(Qt::OtherFocusReason);
    txtFind->end(false);
    txtFind->backspace();
}

void Main::txtFind_Change(const QString& text)
{
    const QString selected = selectedTitle();
    const bool wasFiltering = m_filter->isFiltering();
    if (!m_filter->setFilterText(text))
        return;
    Hopmarks->setFound(m_filter->isFiltering());
    if (m_filter->isFiltering())
        selectRow(m_filter->index(0), QAbstractItemView::PositionAtTop);
    else if (wasFiltering)
        selectRow(m_filter->indexOfTitle(selected), QAbstractItemView::PositionAtCenter);
}

void Main::closeFind()
{
    if (txtFind->isHidden())
        return;
    const bool focused = txtFind->hasFocus();
    txtFind->hide();
    Hopmarks->leaveRoomBelow(0);
    if (focused)
        Hopmarks->setFocus(Qt::OtherFocusReason);
    // The whole list, with the link selected among the finds in sight.
    txtFind->clear();
}

void Main::placeFind()
{
    if (txtFind->isHidden())
        return;
    // Inside the list's frame, over its bottom rows, which move up above it.
    const int height = txtFind->sizeHint().height();
    const QRect list = Hopmarks->geometry();
    const int frame = Hopmarks->frameWidth();
    txtFind->setGeometry(list.left() + frame, list.bottom() + 1 - frame - height, list.width() - 2 * frame, height);
    txtFind->raise();
    Hopmarks->leaveRoomBelow(height);
}

void Main::readUrls()
{
    m_urls->read(m_folder, m_titles->titles());
    // While the user looks at the list: the first key then finds as fast as the next.
    m_filter->prepare();
    txtFind->ensurePolished();
}

void Main::selectRow(const QModelIndex& index, QAbstractItemView::ScrollHint hint)
{
    if (!index.isValid())
        return;
    Hopmarks->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    Hopmarks->scrollTo(index, hint);
}
