/*
 * Fills a combo box from one constant table and finds colours in it again. Row numbers equal table
 * indexes, so what indexOf returns can go straight to setCurrentIndex. Each row also carries its
 * colour as item data, which color() reads back.
 */
#include <controls/ColorComboBox.h>

#include <ui/DesignScale.h>

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

constexpr std::array<ColorComboBox::Entry, 16> kEntries = {{
    {u"Black", 0x000000},
    {u"Maroon", 0x800000},
    {u"Green", 0x008000},
    {u"Olive", 0x808000},
    {u"Navy", 0x000080},
    {u"Purple", 0x800080},
    {u"Teal", 0x008080},
    {u"Gray", 0x808080},
    {u"Silver", 0xC0C0C0},
    {u"Red", 0xFF0000},
    {u"Lime", 0x00FF00},
    {u"Yellow", 0xFFFF00},
    {u"Blue", 0x0000FF},
    {u"Fuchsia", 0xFF00FF},
    {u"Aqua", 0x00FFFF},
    {u"White", 0xFFFFFF},
}};

constexpr int kSwatchDesignWidth = 21;

// The colour with a dark outline, so that White shows on a white list.
QIcon swatch(QColor color, QSize size)
{
    QPixmap picture(size);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // With a one-pixel pen drawRect covers one pixel more than the size it is given, so a swatch
    // 21 wide needs 20 to keep its right edge.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return QIcon(picture);
}

} // namespace

std::span<const ColorComboBox::Entry> ColorComboBox::entries()
{
    return kEntries;
}

ColorComboBox::ColorComboBox(const QColor &initial, QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    const DesignScale scale(font());
    const QSize swatchSize(scale(kSwatchDesignWidth), fontMetrics().height() - 2);
    setIconSize(swatchSize);
    for (const Entry &entry : kEntries) {
        const QColor color = QColor::fromRgb(entry.rgb);
        addItem(swatch(color, swatchSize), QString::fromUtf16(entry.name), color);
    }
    // indexOf gives -1 for an unlisted or invalid colour, which would leave nothing selected.
    setCurrentIndex(qMax(0, indexOf(initial)));
    connect(this, &QComboBox::activated, this, &ColorComboBox::changed);
}

QColor ColorComboBox::color() const
{
    return currentData().value<QColor>();
}

void ColorComboBox::setColor(const QColor &color)
{
    const int index = indexOf(color);
    if (index < 0 || index == currentIndex())
        return;
    setCurrentIndex(index);
    // QComboBox::activated follows only the user's choice, so a change made here has to be
    // announced separately.
    Q_EMIT changed();
}

int ColorComboBox::indexOf(const QColor &color) const
{
    // An invalid QColor reads as black and would otherwise match the first entry.
    if (!color.isValid())
        return -1;
    for (int i = 0; i < int(kEntries.size()); ++i) {
        // rgb() sets the alpha byte and the table has none: red arrives as 0xFFFF0000, is masked
        // to 0xFF0000 and matches row 9.
        if (kEntries[i].rgb == (color.rgb() & RGB_MASK))
            return i;
    }
    return -1;
}
