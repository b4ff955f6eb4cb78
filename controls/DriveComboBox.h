#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class DirectoryListBox;

// A mounted file system as the drive selector lists it.
struct Volume {
    QString mountPoint;       // in Qt's "/" form
    QByteArray fileSystemType;
};

// The drives of the machine: on a system without drive letters, its mounted
// file systems by mount point (pseudo file systems left out), in order of
// their names. It shows the drive of the linked directory list's directory;
// choosing one moves the directory list to the folder last shown on that
// drive, or to its root.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    using VolumeSource = std::function<QList<Volume>()>;

    // The volumes are read again each time the list is opened.
    explicit DriveComboBox(QWidget *parent = nullptr, VolumeSource volumes = mountedVolumes);

    static QList<Volume> mountedVolumes();

    void setDirList(DirectoryListBox *list);
    // The mount point of the drive shown.
    QString drive() const;

    void showPopup() override;

private:
    void readVolumes();
    void followDirectory(const QString &directory);
    void chooseDrive(int index);

    VolumeSource m_volumes;
    DirectoryListBox *m_dirList = nullptr;
    QHash<QString, QString> m_lastFolder;  // by mount point
};
