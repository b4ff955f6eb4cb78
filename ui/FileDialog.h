#pragma once

#include <ui/ModalUi.h>

#include <QString>
#include <QStringList>

class QWidget;

// One of the program's file dialogs, with what it must remember between uses:
// the name and filter last confirmed and the folder it opens in.
class FileDialog {
public:
    struct Filter {
        QString label;     // "HTML (*.html, *.htm)"
        QString patterns;  // "*.html; *.htm"
    };

    FileDialog(FileDialogRequest::Mode mode, QString title, QList<Filter> filters, QString defaultExtension);

    // Shows the dialog; true when the user confirmed a name, which fileName() then gives.
    bool execute(QWidget *parent);

    QString fileName() const { return m_fileName; }
    int filterIndex() const { return m_filterIndex; }
    QString initialFolder() const { return m_initialFolder; }
    void setInitialFolder(const QString &folder) { m_initialFolder = folder; }
    // Where it opens while it has no name confirmed and no initial folder;
    // otherwise it would open wherever the last of any dialog was left.
    void setStartFolder(const QString &folder) { m_startFolder = folder; }
    void setFileMustExist(bool on) { m_fileMustExist = on; }

    // The extension (with dot) a typed name without one receives under the
    // given filter: the filter's own when it names exactly one, else the default.
    QString extensionFor(int filterIndex) const;
    // The name as confirmed: an extension added when it has none.
    QString completedName(const QString &name, int filterIndex) const;

private:
    FileDialogRequest request() const;

    FileDialogRequest::Mode m_mode;
    QString m_title;
    QList<Filter> m_filters;
    QString m_defaultExtension;
    QString m_fileName;
    int m_filterIndex = 0;
    QString m_initialFolder;
    QString m_startFolder;
    bool m_fileMustExist = false;
};
