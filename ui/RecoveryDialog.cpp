/*
 * Shows one row for each offer, in the order given, so a row number is also the index into the
 * offers and into m_recoverable. buildControls() must run before wire(), which connects the
 * widgets made there and then selects the first row. Recover, Discard and a double click go
 * through choose(), which alone stores an answer and accepts the dialog. Later only rejects it and
 * leaves the default answer in place.
 */
#include <ui/RecoveryDialog.h>

#include <ui/DesignScale.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The header labels and the texts of each row are listed in this same order, so change all three
// together.
enum Column { PageColumn, TimeColumn, SizeColumn, ProblemColumn };

// The first column's text: the page, or for a file that does not say, the
// recovery file's own name.
QString pageText(const RecoveryOffer &offer)
{
    if (!offer.page.isEmpty())
        return QDir::toNativeSeparators(offer.page);
    if (!offer.problem.isEmpty())
        return QFileInfo(offer.file).fileName();
    // Only an offer without a problem gets here: its page has no path, but it can still be
    // recovered.
    return QStringLiteral("(no name)");
}

QString sentence(const QString &problem)
{
    // front() and sliced(1) need at least one character, so empty text is returned as it is.
    return problem.isEmpty() ? problem : problem.front().toUpper() + problem.sliced(1);
}

} // namespace

RecoveryDialog::RecoveryDialog(const QList<RecoveryOffer> &offers, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecoveryDialog"));
    setWindowTitle(QStringLiteral("Recover Pages"));
    buildControls(offers);
    wire();
}

void RecoveryDialog::buildControls(const QList<RecoveryOffer> &offers)
{
    RecoveryLabel = new QLabel(QStringLiteral("Pennix ended without saving these pages. Recover one of them?"), this);
    RecoveryLabel->setObjectName(QStringLiteral("RecoveryLabel"));

    RecoveryList = new QTreeWidget(this);
    RecoveryList->setObjectName(QStringLiteral("RecoveryList"));
    RecoveryList->setRootIsDecorated(false);
    RecoveryList->setHeaderLabels(
        {QStringLiteral("Page"), QStringLiteral("Time"), QStringLiteral("Size"), QStringLiteral("Cannot be recovered")});
    const QLocale locale;
    bool anyProblem = false;
    for (const RecoveryOffer &offer : offers) {
        auto *item = new QTreeWidgetItem(RecoveryList, {pageText(offer), locale.toString(offer.written, QLocale::ShortFormat),
                                                        locale.formattedDataSize(offer.size), sentence(offer.problem)});
        item->setToolTip(PageColumn, QDir::toNativeSeparators(offer.file));
        item->setToolTip(ProblemColumn, sentence(offer.problem));
        anyProblem = anyProblem || !offer.problem.isEmpty();
        // One entry per row, in row order; sorting the list would break this match and the index
        // that choose() returns.
        m_recoverable.append(offer.problem.isEmpty());
    }
    RecoveryList->setColumnHidden(ProblemColumn, !anyProblem);
    RecoveryList->header()->setSectionResizeMode(PageColumn, QHeaderView::Stretch);
    RecoveryList->header()->setSectionResizeMode(TimeColumn, QHeaderView::ResizeToContents);
    RecoveryList->header()->setSectionResizeMode(SizeColumn, QHeaderView::ResizeToContents);
    RecoveryList->header()->setSectionResizeMode(ProblemColumn, QHeaderView::Stretch);
    // A tree view stretches its last visible column by default, which would widen Size whenever
    // the problem column is hidden.
    RecoveryList->header()->setStretchLastSection(false);

    auto *buttons = new QDialogButtonBox(this);
    // The roles only place the buttons in the platform's order. The box's accepted and rejected
    // signals are not connected, so a click does just what wire() gives it.
    RecoverButton = buttons->addButton(QStringLiteral("&Recover"), QDialogButtonBox::AcceptRole);
    RecoverButton->setObjectName(QStringLiteral("RecoverButton"));
    DiscardButton = buttons->addButton(QStringLiteral("&Discard"), QDialogButtonBox::DestructiveRole);
    DiscardButton->setObjectName(QStringLiteral("DiscardButton"));
    LaterButton = buttons->addButton(QStringLiteral("&Later"), QDialogButtonBox::RejectRole);
    LaterButton->setObjectName(QStringLiteral("LaterButton"));
    RecoverButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RecoveryLabel);
    layout->addWidget(RecoveryList);
    layout->addWidget(buttons);
    // In design pixels: 720 wide when the problem column shows, 560 when it is hidden.
    resize(DesignScale(font())(QSize(anyProblem ? 720 : 560, 260)));
}

void RecoveryDialog::wire()
{
    connect(RecoverButton, &QPushButton::clicked, this, [this] { choose(RecoveryAnswer::Action::Recover); });
    connect(DiscardButton, &QPushButton::clicked, this, [this] { choose(RecoveryAnswer::Action::Discard); });
    // Esc and the close box count as Later: nothing is lost.
    connect(LaterButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(RecoveryList, &QTreeWidget::itemDoubleClicked, this, [this] { choose(RecoveryAnswer::Action::Recover); });
    // A file that cannot be recovered can only be discarded, or kept for later.
    connect(RecoveryList, &QTreeWidget::currentItemChanged, this, [this] {
        // With no current row the index is -1, and value() then falls back to false.
        RecoverButton->setEnabled(m_recoverable.value(currentIndex(), false));
    });
    // Selected after the connections are made, so that currentItemChanged also sets the Recover
    // button for the first row.
    if (RecoveryList->topLevelItemCount() > 0)
        RecoveryList->setCurrentItem(RecoveryList->topLevelItem(0));
}

int RecoveryDialog::currentIndex() const
{
    return RecoveryList->indexOfTopLevelItem(RecoveryList->currentItem());
}

void RecoveryDialog::choose(RecoveryAnswer::Action action)
{
    const int index = currentIndex();
    // A double click gets here even while the Recover button is disabled, so the row is checked
    // again. A refused choice leaves the dialog open; Discard is taken for any row.
    if (index < 0 || (action == RecoveryAnswer::Action::Recover && !m_recoverable.value(index)))
        return;
    m_answer = {action, index};
    accept();
}
