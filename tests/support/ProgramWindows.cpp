/*
 * Starts the program's windows in a prepared environment and offers helpers that use and inspect
 * their controls. The files have to be written before createWindows(), since they stand for what
 * start-up finds. The helpers work on live widgets; picking from a list also needs a platform that
 * really exposes the popup.
 */
#include "ProgramWindows.h"

#include <app/Application.h>
#include <ui/DesignScale.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

ProgramWindows::ProgramWindows(const QByteArray &settings, const std::optional<QByteArray> &firstRunText)
{
    if (!settings.isNull())
        environment.writeSettings(settings);
    if (firstRunText)
        environment.writeFile(QStringLiteral("pennix.txt"), *firstRunText);
    Application::createWindows();
}

ProgramWindows::~ProgramWindows()
{
    // Runs before the members are destroyed, so the windows go while the environment and the
    // scripted answers still exist.
    Application::destroyWindows();
}

bool pickFromList(QComboBox *box, const QString &text)
{
    // findText() gives -1 for a missing text, which the row check turns into false.
    return pickRowFromList(box, box->findText(text, Qt::MatchExactly));
}

bool pickRowFromList(QComboBox *box, int row)
{
    if (row < 0 || row >= box->count())
        return false;
    box->showPopup();
    QAbstractItemView *list = box->view();
    if (!QTest::qWaitForWindowExposed(list->window()))
        return false;
    const QModelIndex entry = box->model()->index(row, box->modelColumn());
    // An entry outside the visible part of the list has no place in the viewport to click, so it
    // is scrolled in first.
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    // The click counts only if it both chose the row and closed the list.
    return box->currentIndex() == row && !list->isVisible();
}

QString shownText(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *group = qobject_cast<const QGroupBox *>(control))
        return group->title();
    if (auto *button = qobject_cast<const QPushButton *>(control))
        return button->text();
    if (auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentText();
    // Any other kind of control yields an empty string, the same as a control without text.
    return {};
}

void compareDesignGeometry(const QWidget *control, QRect design)
{
    const DesignScale scale(control->window()->font());
    // A failed QCOMPARE returns from this function only: the size then goes unchecked, and the
    // caller carries on.
    QCOMPARE(control->pos(), scale(design).topLeft());
    if (!design.size().isEmpty())
        QCOMPARE(control->size(), scale(design).size());
}

QStringList tabOrderAfter(QWidget *start)
{
    QStringList order;
    QWidget *widget = start;
    // The focus chain is a ring, so the walk ends back at the start, which is examined last and
    // closes the list if Tab reaches it.
    do {
        widget = widget->nextInFocusChain();
        // An editable drop-down's own field is not a stop of its own.
        const bool ownField = qobject_cast<QComboBox *>(widget->parentWidget());
        // Only the focus policy decides, so hidden and disabled controls are listed too.
        if ((widget->focusPolicy() & Qt::TabFocus) && !ownField)
            order << widget->objectName();
    } while (widget != start);
    return order;
}
