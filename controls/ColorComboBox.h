#pragma once

#include <QColor>
#include <QComboBox>
#include <QString>

#include <span>

// A drop-down of sixteen named colours, each entry a swatch followed by its
// name; nothing else can be picked or typed.
class ColorComboBox : public QComboBox {
    Q_OBJECT

public:
    struct Entry {
        const char16_t *name;
        QRgb rgb;
    };
    // The entries in list order, Black to White.
    static std::span<const Entry> entries();

    // Starts on the first entry of the given colour (Black when it is not listed).
    explicit ColorComboBox(const QColor &initial = Qt::black, QWidget *parent = nullptr);

    // The selected entry's colour and its name, as it goes into HTML ("Silver").
    QColor color() const;
    QString text() const { return currentText(); }

    // Selects the first entry of this colour; a colour that is not listed
    // changes nothing. changed() follows when the selection moves.
    void setColor(const QColor &color);

Q_SIGNALS:
    // The user picked an entry, or the program set a listed colour other
    // than the current one.
    void changed();

private:
    int indexOf(const QColor &color) const;
};
