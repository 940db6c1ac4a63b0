// SPDX-License-Identifier: MIT
#include "filedialog.h"

#include "error.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace {

FileDialog::Handler g_handler;

[[noreturn]] void cancelled()
{
    throw Error(Error::Cancelled, QStringLiteral("Cancelled"));
}

/// Keeps the folders, so the user can still move around, and the files the user may run.
/// Programs on Linux carry no extension, so a name pattern cannot pick them out.
class ExecutableFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(sourceRow, 0, sourceParent);
        if (files->isDir(index))
            return true;
        // The model's cached information: no extra look at the disk per row.
        return files->fileInfo(index).isExecutable();
    }
};

} // namespace

QString FileDialog::choose(QWidget* parent, const FileDialogSettings& settings)
{
    if (g_handler) {
        const std::optional<QString> answer = g_handler(settings);
        if (!answer)
            cancelled();
        return *answer;
    }

    QFileDialog dialog(parent, settings.title, settings.initialFolder, settings.filter);
    // An open-file dialog in which a new name may be typed (a new book is named this way),
    // and no question about replacing a file; or a save dialog, which asks.
    dialog.setAcceptMode(settings.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.save);
    if (!settings.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(settings.defaultSuffix);
    if (settings.executablesOnly) {
        // A proxy model works with Qt's own dialog only.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setProxyModel(new ExecutableFilter(&dialog));
    }
    if (dialog.exec() != QDialog::Accepted)
        cancelled();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : QDir::toNativeSeparators(files.constFirst());
}

void FileDialog::setHandler(Handler handler)
{
    g_handler = std::move(handler);
}
