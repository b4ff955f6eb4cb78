/*
 * Reads and writes the page's file and keeps the watch on it in step: a read or write hands the
 * file's stamp to the watch, so that a later difference counts as another program's change. The
 * page's encoding and the user's choice are kept apart, as the first governs writing and the
 * second a later reload. A name that cannot be kept is refused before the file is touched.
 */
#include "DocumentFile.h"

#include <core/FileNames.h>
#include <core/FileWatch.h>

DocumentFile::DocumentFile(QObject *parent)
    : QObject(parent)
    , m_watch(new FileWatch(this))
{
    setObjectName(QStringLiteral("DocumentFile"));
    m_watch->setObjectName(QStringLiteral("FileWatch"));
    connect(m_watch, &FileWatch::changed, this, &DocumentFile::changedOnDisk);
}

void DocumentFile::chooseEncoding(TextCodec::Encoding encoding)
{
    m_encoding = encoding;
    m_chosenEncoding = encoding;
}

TextFile::Opened DocumentFile::read(const QString &path, std::optional<TextCodec::Encoding> chosen)
{
    FileNames::refuseUndecoded(path, FileNames::Use::Open);
    // The stamp before the read: a change made while reading is taken for
    // another program's, never missed.
    const FileStamp stamp = FileStamp::of(path);
    // When this throws, the choice and the watch below are still as they were. The encoding found
    // does not go into m_encoding here; the caller gets it with the text.
    TextFile::Opened opened = chosen ? TextFile::Opened(TextFile::readAs(path, *chosen)) : TextFile::open(path);
    m_chosenEncoding = chosen;
    m_watch->follow(path, stamp);
    return opened;
}

void DocumentFile::expect(const QString &path)
{
    m_watch->follow(path, FileStamp{});
}

void DocumentFile::recover(const QString &path, TextCodec::Encoding encoding, const FileStamp &stamp)
{
    m_encoding = encoding;
    // No choice outlives a recovery, so a reload goes by the file's bytes.
    m_chosenEncoding.reset();
    m_watch->follow(path, stamp);
}

const FileStamp &DocumentFile::stamp() const
{
    return m_watch->stamp();
}

void DocumentFile::forget()
{
    m_encoding = TextCodec::Encoding::Utf8;
    m_chosenEncoding.reset();
    m_watch->stop();
}

void DocumentFile::write(const QString &path, QByteArrayView utf8)
{
    FileNames::refuseUndecoded(path, FileNames::Use::Save);
    m_watch->follow(path, TextFile::write(path, utf8, m_encoding));
}

void DocumentFile::write(const QString &path, const QStringList &lines, TextCodec::Encoding encoding)
{
    FileNames::refuseUndecoded(path, FileNames::Use::Save);
    if (encoding != m_encoding)
        m_chosenEncoding.reset();  // converted to UTF-8, which reads as itself
    m_watch->follow(path, TextFile::write(path, lines, encoding));
    // Not reached when the write throws, so encoding() then still names the former encoding.
    m_encoding = encoding;
}

bool DocumentFile::changedByOthers() const
{
    return m_watch->changedByOthers();
}

void DocumentFile::announceAgain()
{
    m_watch->announceAgain();
}
