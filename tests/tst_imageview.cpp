// The image view: natural size, scaled down to fit, silver around, nothing
// drawn without a picture.
#include <controls/ImageView.h>

#include <QPainter>
#include <QTest>

// Checks the scaling arithmetic on its own through the static fittedSize, then the painted result
// by grabbing the widget and reading single pixels.
class TestImageView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fittedSize_data();
    void fittedSize();
    void drawsPictureOnSilver();
    void drawsNothingWithoutPicture();
};

// Either side is scaled by whole-number arithmetic that drops the fraction, and a picture that
// already fits is never enlarged.
void TestImageView::fittedSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("fitted");
    // In a view of 201 x 169.
    QTest::newRow("too wide") << QSize(400, 100) << QSize(201, 50);
    // The height decides: 100 * 169 / 400 is 42.25, cut to 42.
    QTest::newRow("too tall") << QSize(100, 400) << QSize(42, 169);
    QTest::newRow("fits") << QSize(150, 120) << QSize(150, 120);
    QTest::newRow("exactly the view") << QSize(201, 169) << QSize(201, 169);
    QTest::newRow("too large both ways, width decides") << QSize(804, 338) << QSize(201, 84);
    // Fitting the width alone would give 201 x 180, still too tall, so the height decides: 1000 *
    // 169 / 900 is 187.7, cut to 187.
    QTest::newRow("too large both ways, then the height") << QSize(1000, 900) << QSize(187, 169);
    // 10 * 201 / 202 is 9.95, which rounding to nearest would make 10.
    QTest::newRow("one pixel too wide") << QSize(202, 10) << QSize(201, 9);
    QTest::newRow("a line cut to nothing") << QSize(10000, 1) << QSize(201, 0);
    QTest::newRow("huge") << QSize(30000, 30000) << QSize(169, 169);
    QTest::newRow("tiny") << QSize(1, 1) << QSize(1, 1);
}

void TestImageView::fittedSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, fitted);
    QCOMPARE(ImageView::fittedSize(picture, QSize(201, 169)), fitted);
}

void TestImageView::drawsPictureOnSilver()
{
    ImageView view;
    view.resize(201, 169);
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    view.setPicture(picture);
    // The picture sits in the top left corner, not centred, so rows 0 to 49 are blue and row 50 is
    // the first silver one.
    QCOMPARE(view.pictureRect(), QRect(0, 0, 201, 50));

    const QImage shown = view.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(shown.pixelColor(200, 49), QColor(Qt::blue));
    QCOMPARE(shown.pixelColor(100, 50), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(shown.pixelColor(200, 168), QColor(0xC0, 0xC0, 0xC0));

    view.clear();
    QVERIFY(!view.hasPicture());
    QCOMPARE(view.pictureRect(), QRect());
}

void TestImageView::drawsNothingWithoutPicture()
{
    // The parent's own colour shows through where the view draws nothing.
    QWidget parent;
    parent.resize(201, 169);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    parent.setPalette(palette);
    ImageView view(&parent);
    view.resize(201, 169);

    // Grabbing the parent paints its child over it, so any silver from the view would replace the
    // magenta.
    const QImage shown = parent.grab().toImage();
    for (const QPoint point : {QPoint(0, 0), QPoint(100, 84), QPoint(200, 168)})
        QCOMPARE(shown.pixelColor(point), QColor(Qt::magenta));
}

QTEST_MAIN(TestImageView)
#include "tst_imageview.moc"
