#pragma once

#include <QComboBox>
#include <QString>

// A drop-down of the system's font families, in the order the font database
// gives them, each with a picture of its kind (scalable or bitmap). Nothing
// is selected at first.
class FontComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit FontComboBox(QWidget *parent = nullptr);

    // The face name a page can use for one of the font database's families:
    // the family without the "[foundry]" the database adds when several
    // foundries make it ("Nimbus Sans [urw]" is "Nimbus Sans"), so such a
    // family is listed once per foundry under the same name.
    static QString faceName(const QString &databaseFamily);

    // The selected face name as listed; empty while nothing is selected.
    QString text() const { return currentText(); }

Q_SIGNALS:
    // The user picked a family.
    void changed();
};
