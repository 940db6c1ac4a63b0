// SPDX-License-Identifier: MIT
#include "bookmarkimport.h"

#include "bookmarks.h"
#include "messagebox.h"

#include <QProgressDialog>

Bookmarks::ImportSummary BookmarkImport::run(QWidget* parent, const QString& path, const QString& folder)
{
    // Shown only once the import has run for progressDelay: a small file never flashes it.
    QProgressDialog progress(QStringLiteral("Importing bookmarks..."), QString(), 0, 0, parent);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowTitle(QStringLiteral("Hopmark"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(progressDelay);
    // No Cancel: the links written so far are the user's either way, and the summary says
    // what happened.
    progress.setCancelButton(nullptr);
    progress.setAutoClose(true);
    progress.setValue(0);
    Bookmarks::ImportSummary summary = Bookmarks::importBookmarks(path, folder, [&progress](int done, int total) {
        progress.setMaximum(total);
        // A modal progress dialog handles its events here, so that it paints.
        progress.setValue(done);
    });
    progress.reset();
    MessageBox::show(parent, MessageBox::Icon::Information, QStringLiteral("Bookmarks imported"), summary.text());
    return summary;
}
