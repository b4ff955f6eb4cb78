/*
 * Answers icon and type queries from two icons fetched once, telling folders from everything else.
 */
#include "PlainFileIcons.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

// The icons come from the application's style, so the QApplication must exist first.
PlainFileIcons::PlainFileIcons()
    : m_file(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
      m_folder(QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon))
{
}

QIcon PlainFileIcons::icon(IconType type) const
{
    // Other types, such as Drive or Computer, get the file icon too.
    return type == Folder ? m_folder : m_file;
}

QIcon PlainFileIcons::icon(const QFileInfo &info) const
{
    return info.isDir() ? m_folder : m_file;
}

QString PlainFileIcons::type(const QFileInfo &info) const
{
    return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
}
