#pragma once

#include <QAbstractFileIconProvider>
#include <QIcon>

// One generic picture for every file and one for every folder, and a type
// named the same way. The model asks for both for every entry it reads, the
// type on the window's own thread: the platform's provider looks each file's
// type up in the MIME database, which held the window up for about 100 ms
// when a folder of 10,000 files came in.
class PlainFileIcons : public QAbstractFileIconProvider {
public:
    PlainFileIcons();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    QIcon m_file;
    QIcon m_folder;
};
