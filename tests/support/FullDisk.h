#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

// A folder where writing runs out of room. Where the test may mount one (and
// asks for it), it is a small tmpfs that fill() takes to its last block;
// elsewhere fill() puts a file-size limit of 50 bytes on this process (with SIGXFSZ ignored, as
// the program does) until release(). Files put in the folder before fill()
// stay readable and, under the limit, writable up to their size.
class FullDisk {
public:
    enum class Kind { FileSystemWherePossible, SizeLimit };
    explicit FullDisk(Kind kind = Kind::FileSystemWherePossible);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    QString folder() const { return m_folder.path(); }
    QString filePath(const QString &name) const;
    bool isFileSystem() const { return m_mounted; }

    void fill();
    void release();

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_previousLimit{};
    void (*m_previousHandler)(int) = nullptr;
};
