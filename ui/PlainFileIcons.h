#pragma once

#include <QAbstractFileIconProvider>
#include <QIcon>

// One generic picture for every file and one for every folder: the lists ask
// for them from the thread that reads the folder, so they must be cheap.
class PlainFileIcons : public QAbstractFileIconProvider {
public:
    PlainFileIcons();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;

private:
    QIcon m_file;
    QIcon m_folder;
};
