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

    // The selected family's name as listed; empty while nothing is selected.
    QString text() const { return currentText(); }

Q_SIGNALS:
    // The user picked a family.
    void changed();
};
