/*
 * Lists the mounted volumes in a combo box and keeps it in step with a linked directory list. Each
 * entry holds its mount point as item data, and that string is the key for finding an entry, for
 * matching a directory to its volume and for the remembered folders. A directoryChanged signal
 * runs followDirectory, which selects the entry and records the folder; a user's pick runs
 * chooseDrive, which looks that record up and tells the directory list to move.
 */
#include <controls/DriveComboBox.h>

#include <controls/DirectoryListBox.h>
#include <controls/FileSystemPaths.h>
#include <ui/Guard.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace {

QStyle::StandardPixmap pictureFor(const QByteArray &type)
{
    static const QList<QByteArray> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p"};
    static const QList<QByteArray> optical = {"iso9660", "udf"};
    if (network.contains(type))
        return QStyle::SP_DriveNetIcon;
    if (optical.contains(type))
        return QStyle::SP_DriveCDIcon;
    return QStyle::SP_DriveHDIcon;
}

} // namespace

DriveComboBox::DriveComboBox(QWidget *parent, VolumeSource volumes) : QComboBox(parent), m_volumes(std::move(volumes))
{
    // The entries must exist first: followDirectory searches them for the volume of the directory.
    readVolumes();
    followDirectory(QDir::currentPath());
    // activated comes from the user's choice only, not from setCurrentIndex, so following a
    // directory never starts a move. setDirectory throws when a folder cannot be entered, hence
    // the guard around the slot's work.
    connect(this, &QComboBox::activated, this, [this](int index) {
        runGuarded(this, [this, index] { chooseDrive(index); });
    });
}

QList<Volume> DriveComboBox::mountedVolumes()
{
    QList<Volume> volumes;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (storage.isValid() && QFileInfo(storage.rootPath()).isDir())
            volumes.append({storage.rootPath(), storage.fileSystemType()});
    }
    return volumes;
}

void DriveComboBox::setDirList(DirectoryListBox *list)
{
    // Without this the former list would go on changing the selection, and setting the same list
    // twice would connect it twice.
    if (m_dirList)
        disconnect(m_dirList, nullptr, this, nullptr);
    m_dirList = list;
    if (!m_dirList)
        return;
    connect(m_dirList, &DirectoryListBox::directoryChanged, this, &DriveComboBox::followDirectory);
    followDirectory(m_dirList->directory());
}

QString DriveComboBox::drive() const
{
    return currentData().toString();
}

void DriveComboBox::showPopup()
{
    readVolumes();
    QComboBox::showPopup();
}

void DriveComboBox::readVolumes()
{
    QList<Volume> volumes = m_volumes();
    volumes.removeIf([](const Volume &volume) { return FileSystemPaths::isPseudoFileSystem(volume.fileSystemType); });
    std::sort(volumes.begin(), volumes.end(), [](const Volume &a, const Volume &b) { return a.mountPoint < b.mountPoint; });

    // clear() loses the selection, so its mount point is kept and looked up again afterwards. A
    // volume that is gone gives index -1, which leaves nothing selected.
    const QString shown = drive();
    const QSignalBlocker blocker(this);
    clear();
    for (const Volume &volume : volumes)
        addItem(style()->standardIcon(pictureFor(volume.fileSystemType)), QDir::toNativeSeparators(volume.mountPoint), volume.mountPoint);
    setCurrentIndex(findData(shown));
}

// Shows the drive a directory lies on and remembers the directory for it.
void DriveComboBox::followDirectory(const QString &directory)
{
    QStringList mountPoints;
    for (int index = 0; index < count(); ++index)
        mountPoints << itemData(index).toString();
    // With "/" and "/home" listed, "/home/me" selects "/home" and is remembered under it.
    const QString mountPoint = FileSystemPaths::volumeOf(mountPoints, directory);
    const QSignalBlocker blocker(this);
    setCurrentIndex(findData(mountPoint));
    if (!mountPoint.isEmpty())
        m_lastFolder.insert(mountPoint, directory);
}

void DriveComboBox::chooseDrive(int index)
{
    const QString mountPoint = itemData(index).toString();
    const QString last = m_lastFolder.value(mountPoint);
    // A remembered folder may have been deleted since; the volume's root then takes its place.
    const QString folder = !last.isEmpty() && QFileInfo(last).isDir() ? last : mountPoint;
    if (!m_dirList)
        return;
    // Until the directory list has moved, the drive of its directory stays shown.
    followDirectory(m_dirList->directory());
    m_dirList->setDirectory(folder);
}
