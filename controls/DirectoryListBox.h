#pragma once

#include <QListWidget>
#include <QString>

#include <memory>

class FileListBox;
class PlainFileIcons;
class QFileSystemModel;
class QTimer;

// The current directory as a list: one row for each level of its path, from
// the root down to it, then its subdirectories in alphabetical order, read in
// the background. Double-clicking a row or pressing Enter on it makes that
// directory current, which is also the process's working directory, and
// shows it in the linked file list.
class DirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    // Starts at the working directory.
    explicit DirectoryListBox(QWidget *parent = nullptr);
    ~DirectoryListBox() override;

    QString directory() const { return m_directory; }
    // Throws Failure when the directory cannot be entered; nothing changes then.
    void setDirectory(const QString &path);

    // The file list that shows the files of the current directory from now on.
    void setFileList(FileListBox *list);

    // The directory a row stands for.
    static constexpr int PathRole = Qt::UserRole;

Q_SIGNALS:
    void directoryChanged(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openRow(QListWidgetItem *row);
    void showRows();

    std::unique_ptr<PlainFileIcons> m_icons;
    std::unique_ptr<QFileSystemModel> m_model;
    QTimer *m_refill = nullptr;
    QString m_directory;  // in Qt's "/" form
    FileListBox *m_fileList = nullptr;
};
