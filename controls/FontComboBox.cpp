/*
 * Fills a drop-down with one entry per face name and passes a user's pick on as changed. An entry
 * shows the face name but holds the full database family as its data, taken from the first family
 * with that face.
 */
#include <controls/FontComboBox.h>

#include <resources/Resources.h>

#include <QFontDatabase>
#include <QSet>

FontComboBox::FontComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setIconSize(QSize(16, 16));
    const QIcon scalable = Resources::fontPicture(true);
    const QIcon bitmap = Resources::fontPicture(false);
    const QStringList families = QFontDatabase::families();
    for (const QString &family : firstOfEachFace(families))
        addItem(QFontDatabase::isSmoothlyScalable(family) ? scalable : bitmap, faceName(family), family);
    // Adding to an empty combo box selects the first entry, so the selection is taken back here.
    setCurrentIndex(-1);
    connect(this, &QComboBox::activated, this, &FontComboBox::changed);
}

QString FontComboBox::faceName(const QString &databaseFamily)
{
    if (!databaseFamily.endsWith(u']'))
        return databaseFamily;
    const qsizetype foundry = databaseFamily.lastIndexOf(QStringLiteral(" ["));
    // A name that starts with the bracket part is kept whole, so cutting never yields an empty
    // face name.
    return foundry > 0 ? databaseFamily.left(foundry) : databaseFamily;
}

QStringList FontComboBox::firstOfEachFace(const QStringList &databaseFamilies)
{
    QStringList first;
    QSet<QString> faces;
    for (const QString &family : databaseFamilies) {
        const QString face = faceName(family);
        if (!faces.contains(face)) {
            faces.insert(face);
            first << family;
        }
    }
    return first;
}
