#include "FolderNode.h"

#include <QFileSystemModel>

namespace FolderNode {

QModelIndex show(QFileSystemModel &model, const QString &folder)
{
    const QModelIndex index = model.setRootPath(folder);
    if (index.isValid() || model.rootPath() != folder)
        return index;
    // The root path is right but its node was dropped: setting it anew makes one.
    model.setRootPath(QString());
    return model.setRootPath(folder);
}

void onRowsDropped(QFileSystemModel &model, QObject *owner, std::function<void()> callback)
{
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, owner, std::move(callback), Qt::QueuedConnection);
}

} // namespace FolderNode
