#include <ui/RecoveryDialog.h>

#include <ui/DesignScale.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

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
    RecoveryList->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Time"), QStringLiteral("Size")});
    const QLocale locale;
    for (const RecoveryOffer &offer : offers) {
        const QString page = offer.page.isEmpty() ? QStringLiteral("(no name)") : QDir::toNativeSeparators(offer.page);
        auto *item = new QTreeWidgetItem(RecoveryList, {page, locale.toString(offer.written, QLocale::ShortFormat),
                                                        locale.formattedDataSize(offer.size)});
        item->setToolTip(0, page);
    }
    RecoveryList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    RecoveryList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    RecoveryList->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    RecoveryList->header()->setStretchLastSection(false);
    if (RecoveryList->topLevelItemCount() > 0)
        RecoveryList->setCurrentItem(RecoveryList->topLevelItem(0));

    auto *buttons = new QDialogButtonBox(this);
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
    resize(DesignScale(font())(QSize(560, 260)));
}

void RecoveryDialog::wire()
{
    connect(RecoverButton, &QPushButton::clicked, this, [this] { choose(RecoveryAnswer::Action::Recover); });
    connect(DiscardButton, &QPushButton::clicked, this, [this] { choose(RecoveryAnswer::Action::Discard); });
    // Esc and the close box count as Later: nothing is lost.
    connect(LaterButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(RecoveryList, &QTreeWidget::itemDoubleClicked, this, [this] { choose(RecoveryAnswer::Action::Recover); });
}

void RecoveryDialog::choose(RecoveryAnswer::Action action)
{
    const int index = RecoveryList->indexOfTopLevelItem(RecoveryList->currentItem());
    if (index < 0)
        return;
    m_answer = {action, index};
    accept();
}
