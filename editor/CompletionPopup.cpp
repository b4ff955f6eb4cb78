/*
 * Fills a two-column tree with names and notes, then sizes and places it on the screen beside the
 * name being typed. Each showing rebuilds the rows from scratch, so the tree's current item is the
 * only record of the highlight: moveHighlight() shifts it and highlightedName() reads it back. A
 * click does not go through the highlight but emits the clicked row's name.
 */
#include "CompletionPopup.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int mostRowsShown = 10;
constexpr int widestList = 520;
// Between a name and its note, and around both.
constexpr int columnGap = 24;

} // namespace

CompletionPopup::CompletionPopup(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(u"CompletionList"_s);
    // A window of its own that never takes the focus: the keys stay with the
    // page, which hands the list the few it uses.
    setWindowFlags(Qt::ToolTip | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { Q_EMIT picked(item->text(0)); });
}

void CompletionPopup::showEntries(const QList<Html::CompletionEntry> &entries, const QRect &name)
{
    // Painting stays off until the rows and the geometry are both in place, so no half-filled list
    // shows.
    setUpdatesEnabled(false);
    clear();
    const QColor noteColour = palette().color(QPalette::PlaceholderText);
    const QFontMetrics metrics(font());
    int nameWidth = 0;
    int noteWidth = 0;
    QList<QTreeWidgetItem *> items;
    items.reserve(entries.size());
    for (const Html::CompletionEntry &entry : entries) {
        auto *item = new QTreeWidgetItem(QStringList{entry.name, entry.note});
        item->setForeground(1, noteColour);
        items.append(item);
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(entry.name));
        noteWidth = std::max(noteWidth, metrics.horizontalAdvance(entry.note));
    }
    addTopLevelItems(items);
    setCurrentItem(topLevelItem(0));
    setColumnWidth(0, nameWidth + columnGap);

    const int rows = std::min(static_cast<int>(entries.size()), mostRowsShown);
    const int frame = 2 * frameWidth();
    // Names 100 wide and notes 80 wide give 180 + 48 plus the frame; the scroll bar's width is
    // added only past ten entries. Beyond the cap the notes are cut off, as there is no horizontal
    // scroll bar.
    const int width = std::min(widestList, nameWidth + noteWidth + 2 * columnGap + frame
                                               + (entries.size() > rows ? verticalScrollBar()->sizeHint().width() : 0));
    // Row 0 stands for all rows, which uniform row heights allow; the items must be in by now.
    const int height = rows * sizeHintForRow(0) + frame;
    QRect place(name.bottomLeft() + QPoint(0, 1), QSize(width, height));
    if (const QScreen *screen = QGuiApplication::screenAt(name.center())) {
        const QRect room = screen->availableGeometry();
        if (place.bottom() > room.bottom())
            place.moveBottom(name.top() - 1);
        if (place.right() > room.right())
            place.moveRight(room.right());
        // The left edge is settled last, so it wins when the list is wider than the screen.
        place.moveLeft(std::max(place.left(), room.left()));
    }
    if (geometry() != place)
        setGeometry(place);
    setUpdatesEnabled(true);
    if (!isVisible())
        show();
}

void CompletionPopup::moveHighlight(int rows)
{
    const int count = topLevelItemCount();
    if (count == 0)
        return;
    // Stops at the ends without wrapping: from row 8 of 12, a move by 10 lands on row 11.
    const int row = std::clamp(indexOfTopLevelItem(currentItem()) + rows, 0, count - 1);
    setCurrentItem(topLevelItem(row));
    scrollToItem(currentItem());
}

int CompletionPopup::rowsShown() const
{
    return std::min(topLevelItemCount(), mostRowsShown);
}

QString CompletionPopup::highlightedName() const
{
    const QTreeWidgetItem *item = currentItem();
    return item ? item->text(0) : QString();
}
