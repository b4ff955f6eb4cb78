#pragma once

#include <QComboBox>
#include <QString>

// A drop-down of the system's font faces, one entry per face name, in the
// order the font database gives their families, each with a picture of its
// kind (scalable or bitmap). Nothing is selected at first.
class FontComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit FontComboBox(QWidget *parent = nullptr);

    // The face name a page can use for one of the font database's families:
    // the family without the "[foundry]" the database adds when several
    // foundries make it ("Nimbus Sans [urw]" is "Nimbus Sans").
    static QString faceName(const QString &databaseFamily);
    // Of families that share a face name, the first in the order given: the
    // families the drop-down lists.
    static QStringList firstOfEachFace(const QStringList &databaseFamilies);

    // The selected face name as listed; empty while nothing is selected.
    QString text() const { return currentText(); }

Q_SIGNALS:
    // The user picked a family.
    void changed();
};
