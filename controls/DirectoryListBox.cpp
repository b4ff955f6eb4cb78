/*
 * Shows a directory as a flat list: the levels from the root down to it, then its subdirectories
 * that are not hidden. A double click or Enter leads through openRow to setDirectory, which moves
 * m_directory, rebuilds the rows and then passes the path on to the file list and to listeners.
 * The file system model reads in the background, so showRows runs at once with what is known and
 * again, through the m_refill timer, as subdirectories come or go. Both paths rely on m_directory
 * being set before the rows are built.
 */
#include <controls/DirectoryListBox.h>

#include "FolderNode.h"
#include "PlainFileIcons.h"

#include <controls/FileListBox.h>
#include <controls/FileSystemPaths.h>
#include <core/Failure.h>
#include <core/PathSyntax.h>
#include <ui/Guard.h>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kLevelRole = Qt::UserRole + 1;

// Rows stand indented by their depth below the root.
class LevelIndent : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented(option);
        // Two average character widths per level: at 6 pixels a character, a row of level 3 starts
        // 36 pixels further right.
        indented.rect.setLeft(option.rect.left() + indent(option) * index.data(kLevelRole).toInt());
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Widened by the same amount that paint shifts the row, or deep rows would be measured too
        // narrow for their text.
        size.rwidth() += indent(option) * index.data(kLevelRole).toInt();
        return size;
    }

private:
    static int indent(const QStyleOptionViewItem &option) { return option.fontMetrics.averageCharWidth() * 2; }
};

} // namespace

DirectoryListBox::DirectoryListBox(QWidget *parent)
    : QListWidget(parent), m_icons(std::make_unique<PlainFileIcons>()), m_model(std::make_unique<QFileSystemModel>()),
      m_refill(new QTimer(this)), m_directory(QDir::currentPath())
{
    setItemDelegate(new LevelIndent(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    // Rows are laid out a batch at a time, so thousands of them never hold up the window.
    setLayoutMode(QListView::Batched);

    // The model does not take ownership of the provider; m_icons keeps it alive.
    m_model->setIconProvider(m_icons.get());
    // Hidden directories are read too, so that one can be shown, and left out of the rows.
    m_model->setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);

    // The subdirectories arrive in batches; the rows are rebuilt once per batch.
    m_refill->setSingleShot(true);
    // A zero interval fires once the event loop is reached, and starting a running timer only
    // restarts it, so several signals in a row lead to one showRows.
    m_refill->setInterval(0);
    connect(m_refill, &QTimer::timeout, this, &DirectoryListBox::showRows);
    auto refillOnChangeIn = [this](const QModelIndex &parent) {
        // The index is looked up at each signal because m_directory changes; rows under other
        // directories that the model holds are ignored.
        if (parent == m_model->index(m_directory))
            m_refill->start();
    };
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this, refillOnChangeIn);
    connect(m_model.get(), &QAbstractItemModel::rowsRemoved, this, refillOnChangeIn);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *row) {
        // setDirectory throws Failure for a directory it cannot open, and an exception must not
        // travel through Qt's signal dispatch.
        runGuarded(this, [this, row] { openRow(row); });
    });

    FolderNode::onRowsDropped(*m_model, this, [this] {
        // Once its node is dropped the directory has no valid index, and showRows would find no
        // subdirectories until it is shown again.
        if (!m_model->index(m_directory).isValid())
            FolderNode::show(*m_model, m_directory);
    });
    FolderNode::show(*m_model, m_directory);
    showRows();
}

DirectoryListBox::~DirectoryListBox() = default;

void DirectoryListBox::setDirectory(const QString &path)
{
    // A relative path counts from the shown directory, not the process's: "../b" in /home/a
    // becomes /home/b.
    const QString directory = QDir::cleanPath(QDir(m_directory).absoluteFilePath(path));
    // Tested before anything is stored, so a failure leaves m_directory and the rows as they were.
    // Success also changes the current directory of the whole process.
    if (!QFileInfo(directory).isDir() || !QDir::setCurrent(directory))
        throw Failure(QStringLiteral("Cannot open directory ") + QDir::toNativeSeparators(directory));
    m_directory = directory;
    FolderNode::show(*m_model, m_directory);
    showRows();
    // Selects the directory's own row, the last of the levels: for /home/a these are /, /home and
    // /home/a, hence row 2. The rows must have been rebuilt first.
    setCurrentRow(int(FileSystemPaths::levels(m_directory).size()) - 1);
    if (m_fileList)
        m_fileList->setDirectory(m_directory);
    Q_EMIT directoryChanged(m_directory);
}

void DirectoryListBox::setFileList(FileListBox *list)
{
    m_fileList = list;
    if (m_fileList)
        m_fileList->setDirectory(m_directory);
}

void DirectoryListBox::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        runGuarded(this, [this] { openRow(currentItem()); });
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryListBox::openRow(QListWidgetItem *row)
{
    // The path is copied out of the row before the call, since showRows may delete the row while
    // setDirectory is still running.
    if (row)
        setDirectory(row->data(PathRole).toString());
}

// Builds the wanted rows in full first, and touches the widget only if their paths differ from
// those shown.
void DirectoryListBox::showRows()
{
    struct Row {
        QString text;
        QString path;
        int level;
    };
    QList<Row> rows;
    const QStringList levels = FileSystemPaths::levels(m_directory);
    for (qsizetype level = 0; level < levels.size(); ++level) {
        const QString &path = levels.at(level);
        // The root has no file name, so its whole path serves as its text.
        rows.append({level == 0 ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName(), path, int(level)});
    }
    QStringList subdirectories;
    const QModelIndex parent = m_model->index(m_directory);
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        if (!m_model->fileInfo(index).isHidden())
            subdirectories << m_model->fileName(index);
    }
    // Sort keys once per name: comparing names through the collator each time
    // took most of the time on a folder of thousands.
    QCollator alphabetical;
    alphabetical.setCaseSensitivity(Qt::CaseInsensitive);
    QList<std::pair<QCollatorSortKey, QString>> keyed;
    keyed.reserve(subdirectories.size());
    for (const QString &name : std::as_const(subdirectories))
        keyed.append({alphabetical.sortKey(name), name});
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    // Subdirectories stand one level below the directory: with three levels, 0 to 2, they get
    // level 3.
    for (const auto &[key, name] : std::as_const(keyed))
        rows.append({name, PathNames::joined(m_directory, name, PathSyntax::posix()), int(levels.size())});

    // Comparing paths is enough, as text and level follow from them. A batch that brings only
    // hidden directories ends here, with selection and scroll position untouched.
    auto shownAlready = [this, &rows] {
        if (count() != rows.size())
            return false;
        for (int row = 0; row < count(); ++row) {
            if (item(row)->data(PathRole).toString() != rows.at(row).path)
                return false;
        }
        return true;
    };
    if (shownAlready())
        return;

    // Remembered by path, because clear() deletes the items.
    const QString current = currentItem() ? currentItem()->data(PathRole).toString() : QString();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // Keeps listeners from hearing of selection changes while the list is half built.
    const QSignalBlocker blocker(this);
    const int scrolled = verticalScrollBar()->value();
    clear();
    for (const Row &row : std::as_const(rows)) {
        // Passing the list as parent appends the item and gives the list ownership. Levels up to
        // the directory itself get the open icon, subdirectories the closed one.
        auto *item = new QListWidgetItem(row.level < levels.size() ? open : closed, row.text, this);
        item->setData(PathRole, row.path);
        item->setData(kLevelRole, row.level);
        // If the remembered path is gone, no row is current until setDirectory or the user picks
        // one.
        if (row.path == current)
            setCurrentItem(item);
    }
    verticalScrollBar()->setValue(scrolled);
}
