#include <controls/FileListBox.h>

#include "FolderNode.h"
#include "PlainFileIcons.h"

#include <core/FileNames.h>
#include <core/PathSyntax.h>

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileSystemModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QThread>

// The rows of the file list: the files of one directory. The model below also
// holds the directories on the way to it, which must stay for the directory's
// rows to be reachable, and hidden entries, so that a hidden directory can be
// shown; both are left out here.
class FileRows : public QSortFilterProxyModel {
public:
    explicit FileRows(QFileSystemModel *files) : m_files(files)
    {
        setSourceModel(files);
    }

    void setDirectory(const QString &directory)
    {
        m_directory = directory;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const QModelIndex index = m_files->index(row, 0, parent);
        if (m_files->isDir(index)) {
            const QString path = m_files->filePath(index);
            return m_directory == path || m_directory.startsWith(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'));
        }
        return !m_files->fileInfo(index).isHidden();
    }

private:
    QFileSystemModel *m_files;
    QString m_directory;
};

FileListBox::FileListBox(QWidget *parent)
    : QListView(parent), m_icons(std::make_unique<PlainFileIcons>()), m_model(std::make_unique<QFileSystemModel>()),
      m_rows(std::make_unique<FileRows>(m_model.get()))
{
    m_model->setIconProvider(m_icons.get());
    // Ordinary files only: devices, pipes and broken links are left out here,
    // folders and hidden files by the rows.
    m_model->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    m_model->setNameFilterDisables(false);
    m_model->setReadOnly(true);
    setModel(m_rows.get());
    FolderNode::onRowsDropped(*m_model, this, [this] {
        if (!rootIndex().isValid() && !m_directory.isEmpty())
            showDirectory();
    });
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setDragEnabled(false);  // the list starts its own drags
}

FileListBox::~FileListBox() = default;

void FileListBox::setMask(const QString &patterns)
{
    m_mask = patterns;
    QStringList filters;
    for (const QString &pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!pattern.trimmed().isEmpty())
            filters << pattern.trimmed();
    }
    m_model->setNameFilters(filters);
}

void FileListBox::setDirectory(const QString &path)
{
    m_directory = QDir::toNativeSeparators(QDir::cleanPath(path));
    clearSelection();
    showDirectory();
    setCurrentIndex(QModelIndex());
    findUnlistedFiles();
}

// The model leaves such files out without a word; a folder may be large or
// slow, so it is read again in a thread of its own.
void FileListBox::findUnlistedFiles()
{
    const quint64 search = ++m_unlistedSearch;
    const QString folder = QDir::fromNativeSeparators(m_directory);
    const QStringList patterns = m_model->nameFilters();
    QThread *reader = QThread::create([folder, patterns, search, list = QPointer<FileListBox>(this)] {
        QStringList names;
        for (const QByteArray &name : FileNames::undecodableFiles(folder)) {
            // The patterns match the text Qt would make of the name.
            if (patterns.isEmpty() || QDir::match(patterns, QFile::decodeName(name)))
                names << FileNames::shown(name);
        }
        if (names.isEmpty())
            return;
        // Back on the window's thread, where the list may be gone or showing another folder.
        QMetaObject::invokeMethod(qApp, [list, search, names] {
            if (list && list->m_unlistedSearch == search)
                Q_EMIT list->unlistedFilesFound(names);
        }, Qt::QueuedConnection);
    });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}

void FileListBox::showDirectory()
{
    const QString directory = QDir::fromNativeSeparators(m_directory);
    const QModelIndex folder = FolderNode::show(*m_model, directory);
    // A folder that does not exist shows no rows (an invalid root would show the model's top).
    m_rows->setDirectory(folder.isValid() ? directory : QString());
    setRootIndex(m_rows->mapFromSource(folder));
}

QString FileListBox::fileName() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    return PathNames::joined(m_directory, m_model->fileName(sourceIndex(selected.first())), PathSyntax::native());
}

QStringList FileListBox::names() const
{
    QStringList result;
    const QModelIndex root = rootIndex();
    for (int row = 0; row < m_rows->rowCount(root); ++row)
        result << m_model->fileName(sourceIndex(m_rows->index(row, 0, root)));
    return result;
}

QModelIndex FileListBox::sourceIndex(const QModelIndex &row) const
{
    return m_rows->mapToSource(row);
}

QString FileListBox::dragFormat()
{
    return QStringLiteral("application/x-pennix-file-list");
}

void FileListBox::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPoint = event->position().toPoint();
}

void FileListBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        startFileDrag();
    }
}

void FileListBox::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QListView::mouseReleaseEvent(event);
}

void FileListBox::startFileDrag()
{
    auto *data = new QMimeData;
    data->setData(dragFormat(), fileName().toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    setState(NoState);  // the drag took the button's release
}
