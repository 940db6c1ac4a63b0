// SPDX-License-Identifier: MIT
#include "filedialog.h"

#include "error.h"
#include "icons.h"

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

void setKind(QFileDialog& dialog, FileDialogKind kind)
{
    switch (kind) {
    case FileDialogKind::AnyFile:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogKind::ExistingFile:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogKind::NewOrExistingFile:
    case FileDialogKind::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    }
    // A book location is only chosen here, to be written later by OK: nothing to ask yet.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, kind != FileDialogKind::SaveFile);
}

} // namespace

QString FileDialog::choose(QWidget* parent, const FileDialogSettings& settings)
{
    if (g_handler) {
        const std::optional<QString> answer = g_handler(settings);
        if (!answer)
            cancelled();
        return *answer;
    }

    Icons::useProgramIcon();
    QFileDialog dialog(parent, settings.title, settings.initialFolder, settings.filter);
    setKind(dialog, settings.kind);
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
