#pragma once

#include <QListView>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class FileRows;
class PlainFileIcons;
class QFileSystemModel;

// The files of one directory whose names match a pattern list, one row each,
// sorted by name, read in the background so that a large or slow folder
// never holds up the window. A left-button press followed by a move of the
// platform's drag distance drags the list itself, wherever it was pressed.
class FileListBox : public QListView {
    Q_OBJECT

public:
    explicit FileListBox(QWidget *parent = nullptr);
    ~FileListBox() override;

    // Patterns separated by ";" ("*.htm;*.css"), matched without regard to case.
    void setMask(const QString &patterns);
    QString mask() const { return m_mask; }

    // Shows the files of a directory (read anew, nothing selected).
    void setDirectory(const QString &path);
    QString directory() const { return m_directory; }

    // The selected file as directory and name joined by one separator, in
    // native form; empty when no file is selected.
    QString fileName() const;

    // The names listed now, in order.
    QStringList names() const;

    // Data of the drags the list starts: the selected file's path.
    static QString dragFormat();

Q_SIGNALS:
    // The files of the directory shown that match the patterns but cannot be
    // listed, their names not being UTF-8 (see FileNames), as the user is
    // shown them ("caf\xE9.html"). Once the directory is read, which happens
    // in the background, and only when there are some.
    void unlistedFilesFound(const QStringList &names);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showDirectory();
    void findUnlistedFiles();
    void startFileDrag();

    QModelIndex sourceIndex(const QModelIndex &row) const;

    // The model's reading thread asks for icons: the model goes first.
    std::unique_ptr<PlainFileIcons> m_icons;
    std::unique_ptr<QFileSystemModel> m_model;
    std::unique_ptr<FileRows> m_rows;
    QString m_mask;
    QString m_directory;
    QPoint m_pressPoint;
    bool m_pressed = false;
    quint64 m_unlistedSearch = 0;  // the latest search for unlisted files; older ones are dropped
};
