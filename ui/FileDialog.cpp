#include <ui/FileDialog.h>

#include <QFileInfo>

namespace {

QStringList patternList(const QString &patterns)
{
    QStringList list;
    for (const QString &pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty())
            list << trimmed;
    }
    return list;
}

// The patterns as the dialog matches them: "*.*" means every file, as it
// does where names need no dot, so it becomes "*".
QString dialogPatterns(const QString &patterns)
{
    QStringList list = patternList(patterns);
    for (QString &pattern : list) {
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
    }
    return list.join(QLatin1Char(' '));
}

} // namespace

FileDialog::FileDialog(FileDialogRequest::Mode mode, QString title, QList<Filter> filters, QString defaultExtension)
    : m_mode(mode), m_title(std::move(title)), m_filters(std::move(filters)), m_defaultExtension(std::move(defaultExtension))
{
}

QString FileDialog::extensionFor(int filterIndex) const
{
    if (filterIndex < 0 || filterIndex >= m_filters.size())
        return m_defaultExtension;
    const QStringList patterns = patternList(m_filters.at(filterIndex).patterns);
    if (patterns.size() == 1 && patterns.constFirst().startsWith(QLatin1String("*."))) {
        const QString extension = patterns.constFirst().mid(1);
        if (!extension.contains(QLatin1Char('*')) && !extension.contains(QLatin1Char('?')))
            return extension;
    }
    return m_defaultExtension;
}

QString FileDialog::completedName(const QString &name, int filterIndex) const
{
    // As Qt's dialog does: a name with a dot in it has an extension already.
    const QFileInfo info(name);
    if (name.isEmpty() || info.fileName().contains(QLatin1Char('.')) || info.isDir())
        return name;
    return name + extensionFor(filterIndex);
}

FileDialogRequest FileDialog::request() const
{
    FileDialogRequest request;
    request.mode = m_mode;
    request.title = m_title;
    for (int i = 0; i < m_filters.size(); ++i) {
        const Filter &filter = m_filters.at(i);
        // The label is shown as written; Qt reads the patterns from the last parentheses.
        request.filters << filter.label + QStringLiteral(" (") + dialogPatterns(filter.patterns) + QLatin1Char(')');
        request.suffixes << extensionFor(i).mid(1);
    }
    request.filterIndex = m_filterIndex;
    // A dialog told where to open starts there: the name last confirmed is
    // offered only when it lies in that folder.
    const bool nameElsewhere = !m_initialFolder.isEmpty() && !m_fileName.isEmpty()
        && QFileInfo(m_fileName).absolutePath() != QFileInfo(m_initialFolder).absoluteFilePath();
    request.initialName = nameElsewhere ? QString() : m_fileName;
    request.initialFolder = !m_initialFolder.isEmpty() ? m_initialFolder
                                                       : (m_fileName.isEmpty() ? m_startFolder : QString());
    request.fileMustExist = m_fileMustExist;
    return request;
}

bool FileDialog::execute(QWidget *parent)
{
    const auto answer = modalUi().askFileName(parent, request());
    if (!answer || answer->fileName.isEmpty())
        return false;
    m_filterIndex = answer->filterIndex;
    m_fileName = completedName(QFileInfo(answer->fileName).absoluteFilePath(), answer->filterIndex);
    return true;
}
