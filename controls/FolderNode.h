#pragma once

#include <QModelIndex>
#include <QString>

#include <functional>

class QFileSystemModel;
class QObject;

// Keeping one folder shown in a file-system model. The model may drop a
// folder's node after it was shown: a listing of the parent that was under
// way when the folder was made does not name it.
namespace FolderNode {

// Makes the folder the model's root path, which the model then reads in the
// background, and gives its index; invalid when the folder does not exist.
QModelIndex show(QFileSystemModel &model, const QString &folder);

// Calls back, once the model is done, each time it dropped rows.
void onRowsDropped(QFileSystemModel &model, QObject *owner, std::function<void()> callback);

} // namespace FolderNode
