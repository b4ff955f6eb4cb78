#pragma once

#include <core/FileStamp.h>
#include <core/TextCodec.h>
#include <core/TextFile.h>

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class FileWatch;

// The page's file on disk: the encoding the page is read and written in, the
// one the user chose, and the watch on the file, with its stamp, for other
// programs' changes. It reads and writes the file; the window shows the page.
class DocumentFile : public QObject {
    Q_OBJECT

public:
    explicit DocumentFile(QObject *parent = nullptr);

    TextCodec::Encoding encoding() const { return m_encoding; }
    void setEncoding(TextCodec::Encoding encoding) { m_encoding = encoding; }
    // The encoding the user chose for the file, which a reload keeps;
    // nothing while the file's bytes decide.
    std::optional<TextCodec::Encoding> chosenEncoding() const { return m_chosenEncoding; }
    // The page is written in this encoding from now on, and read in it again.
    void chooseEncoding(TextCodec::Encoding encoding);

    // Reads the file in the encoding chosen, or in the one its bytes say,
    // and watches it from then on. Throws as TextFile::open() does, or for a
    // name that stands for one that is not UTF-8 (FileNames); the file state
    // is then as it was.
    TextFile::Opened read(const QString &path, std::optional<TextCodec::Encoding> chosen = std::nullopt);
    // The file of that name, not there yet, that the page is to become.
    void expect(const QString &path);
    // A page recovered from its recovery file: its file is watched as it was
    // when the page was last read or written, so that a change made since,
    // by another program, is asked about before Save writes over it.
    void recover(const QString &path, TextCodec::Encoding encoding, const FileStamp &stamp);
    // A new page with no file: UTF-8, nothing chosen, nothing watched.
    void forget();
    // The file as the page last read or wrote it, for its recovery file; not
    // existing for a page without a file.
    const FileStamp &stamp() const;

    // Writes the page as the editor holds it in the page's encoding, which
    // must hold every character (TextCodec::holdsEveryCharacter()); the file
    // is watched as written. Throws as TextFile::write() does, and for a
    // name that stands for one that is not UTF-8, which is never written
    // beside it under another name.
    void write(const QString &path, QByteArrayView utf8);
    // Writes the page's lines in this encoding, which becomes the page's; a
    // page converted from the one chosen reads as itself again.
    void write(const QString &path, const QStringList &lines, TextCodec::Encoding encoding);

    // The file is there and is no longer the one read or written.
    bool changedByOthers() const;
    // Tells changedOnDisk() again while the file differs from its stamp, for
    // a change that could not be dealt with when it was first told.
    void announceAgain();

Q_SIGNALS:
    // Once for each new state of the file that differs from the one read or written.
    void changedOnDisk();

private:
    FileWatch *m_watch;
    TextCodec::Encoding m_encoding = TextCodec::Encoding::Utf8;
    std::optional<TextCodec::Encoding> m_chosenEncoding;
};
