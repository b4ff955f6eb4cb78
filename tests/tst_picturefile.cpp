// Picture files as the image wizard reads them: the reader by extension, the
// size from the header, the preview, and damaged or cut-off files refused.
#include "Failures.h"
#include "PictureFixtures.h"

#include <controls/PictureFile.h>
#include <core/PictureBytes.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace PictureFixtures;

namespace {

// A JPEG whose first segment holds a thumbnail of its own, with markers of
// its own start and end inside.
QByteArray withThumbnail(const QByteArray &jpeg)
{
    const QByteArray thumbnail = encoded(QSize(8, 8), "jpeg");
    QByteArray segment("\xFF\xE1", 2);
    // The length of a segment counts its own two bytes but not the marker, and is stored high byte
    // first: a thumbnail of 700 bytes gives 702, written as 02 BE. The thumbnail must therefore
    // not exceed 65533 bytes.
    const int length = int(thumbnail.size()) + 2;
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    // The first two bytes are the start marker of the picture. The new segment goes right behind
    // it, ahead of what the encoder wrote.
    return jpeg.left(2) + segment + thumbnail + jpeg.mid(2);
}

} // namespace

// A slot whose name ends in _data fills the table for the slot named without it, which Qt Test
// then runs once per row. QFETCH finds a value by its column name, so the names in the two slots
// have to agree.
class TestPictureFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gifScreenSize();
    void whole_data();
    void whole();
    void formatFor_data();
    void formatFor();
    void read_data();
    void read();
    void firstFrameOnly();
    void previewScaledWhileReading();
    void hugePictureSizeFromHeader_data();
    void hugePictureSizeFromHeader();
    void refused_data();
    void refused();
    void missingFile();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // Shared by the tests of a run: a name written twice replaces the earlier file.
    QTemporaryDir m_folder;
};

// The file is closed on return, which flushes its buffer, so the path can go straight to the
// reader. A short write stops the whole run like a refused open: QVERIFY returns without a value
// and cannot be used here.
QString TestPictureFile::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestPictureFile::gifScreenSize()
{
    QCOMPARE(PictureBytes::gifScreenSize(gif(QSize(300, 200), {QRect(5, 5, 10, 10)})), QSize(300, 200));
    // The size is taken from the header alone: one frame of a single pixel sits on a screen of
    // 30000 by 30000, and the screen is the answer.
    QCOMPARE(PictureBytes::gifScreenSize(gif(QSize(30000, 30000), {QRect(0, 0, 1, 1)})), QSize(30000, 30000));
    QVERIFY(!PictureBytes::gifScreenSize(encoded(QSize(3, 3), "png")).isValid());
    QVERIFY(!PictureBytes::gifScreenSize("GIF89a").isValid());
}

void TestPictureFile::whole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isGif");
    QTest::addColumn<bool>("whole");
    const QByteArray oneFrame = gif(QSize(30, 20));
    const QByteArray twoFrames = gif(QSize(30, 20), {QRect(0, 0, 30, 20), QRect(0, 0, 10, 10)});
    QTest::newRow("gif") << oneFrame << true << true;
    QTest::newRow("gif, two frames") << twoFrames << true << true;
    QTest::newRow("gif without its trailer") << oneFrame.chopped(1) << true << false;
    QTest::newRow("gif cut in its last block") << oneFrame.chopped(10) << true << false;
    // The signature takes 6 bytes and the screen descriptor 7, so 13 bytes are the bare header and
    // 15 leave two bytes of the colour table.
    QTest::newRow("gif cut in its colour table") << oneFrame.left(15) << true << false;
    QTest::newRow("gif header only") << oneFrame.left(13) << true << false;
    QTest::newRow("gif cut in the second frame") << twoFrames.left(oneFrame.size() + 12) << true << false;
    // The trailer gives way to a j, which is none of the bytes that can start a GIF block.
    QTest::newRow("gif with junk for a block") << oneFrame.chopped(1) + "junk" << true << false;
    QTest::newRow("not a gif") << encoded(QSize(3, 3), "png") << true << false;

    const QByteArray jpeg = encoded(QSize(40, 30), "jpeg");
    const QByteArray progressive = encoded(QSize(40, 30), "jpeg", Qt::blue, true);
    QTest::newRow("jpeg") << jpeg << false << true;
    QTest::newRow("progressive jpeg") << progressive << false << true;
    // The thumbnail ends with an end marker of its own, which must not be taken for the end of the
    // picture around it.
    QTest::newRow("jpeg with a thumbnail") << withThumbnail(jpeg) << false << true;
    QTest::newRow("jpeg with bytes after its end") << jpeg + "tail" << false << true;
    QTest::newRow("flat jpeg") << flatJpeg(QSize(64, 48)) << false << true;
    QTest::newRow("jpeg without its end marker") << jpeg.chopped(2) << false << false;
    QTest::newRow("jpeg cut in its scan") << jpeg.left(jpeg.size() * 3 / 4) << false << false;
    QTest::newRow("jpeg cut in a segment") << jpeg.left(30) << false << false;
    QTest::newRow("progressive jpeg cut between scans") << progressive.left(progressive.size() * 2 / 3) << false << false;
    QTest::newRow("jpeg cut in its thumbnail") << withThumbnail(jpeg).left(200) << false << false;
    QTest::newRow("not a jpeg") << encoded(QSize(3, 3), "png") << false << false;
    QTest::newRow("nothing") << QByteArray() << false << false;
}

void TestPictureFile::whole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isGif);
    QFETCH(bool, whole);
    // The row names the format; it is not found out from the bytes. That is how a PNG can be put
    // to either check and be refused by both.
    QCOMPARE(isGif ? PictureBytes::gifIsWhole(bytes) : PictureBytes::jpegIsWhole(bytes), whole);
}

// The format follows from the name alone; the test puts no file under these paths. Case does not
// matter, and an empty result stands for a format that is not taken.
void TestPictureFile::formatFor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("gif") << "/a/logo.gif" << QByteArray("gif");
    QTest::newRow("GIF in capitals") << "/a/LOGO.GIF" << QByteArray("gif");
    QTest::newRow("jpg") << "/a/photo.jpg" << QByteArray("jpeg");
    QTest::newRow("jpeg") << "/a/photo.Jpeg" << QByteArray("jpeg");
    QTest::newRow("png") << "/a/b.PNG" << QByteArray("png");
    QTest::newRow("webp") << "/a/b.webp" << QByteArray("webp");
    QTest::newRow("svg") << "/a/b.svg" << QByteArray("svg");
    QTest::newRow("bmp is not offered") << "/a/b.bmp" << QByteArray();
    QTest::newRow("no extension") << "/a/gif" << QByteArray();
    QTest::newRow("dot in a folder name only") << "/a.gif/b" << QByteArray();
}

void TestPictureFile::formatFor()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QCOMPARE(PictureFile::formatFor(name), format);
}

void TestPictureFile::read_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("gif") << "a.gif" << gif(QSize(30, 20)) << QSize(30, 20) << QColor(Qt::red);
    // The one frame covers 10 by 10 of a screen of 120 by 90. Size and preview follow the screen,
    // and the corner pixel compared lies inside the frame, hence red.
    QTest::newRow("gif: its logical screen")
        << "screen.gif" << gif(QSize(120, 90), {QRect(0, 0, 10, 10)}) << QSize(120, 90) << QColor(Qt::red);
    QTest::newRow("jpg") << "b.jpg" << encoded(QSize(40, 30), "jpeg", Qt::blue) << QSize(40, 30) << QColor(Qt::blue);
    QTest::newRow("JPEG in capitals")
        << "c.JPEG" << encoded(QSize(41, 31), "jpeg", Qt::blue) << QSize(41, 31) << QColor(Qt::blue);
    QTest::newRow("png") << "d.png" << encoded(QSize(17, 19), "png") << QSize(17, 19) << QColor(Qt::red);
    QTest::newRow("webp") << "e.webp" << encoded(QSize(16, 12), "webp", Qt::white) << QSize(16, 12) << QColor(Qt::white);
    QTest::newRow("svg") << "f.svg" << svg(QSize(50, 25)) << QSize(50, 25) << QColor(Qt::red);
}

void TestPictureFile::read()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    // The box of 201 by 169 is larger than any picture in the table, so the preview must keep the
    // picture's own size: small pictures are not enlarged.
    const Picture picture = PictureFile::read(write(name, bytes), QSize(201, 169));
    QCOMPARE(picture.size, size);
    QCOMPARE(picture.preview.size(), size);
    const QColor corner = picture.preview.pixelColor(0, 0);
    // JPEG and WebP are lossy: near enough is the colour.
    QVERIFY2(qAbs(corner.red() - colour.red()) < 8 && qAbs(corner.green() - colour.green()) < 8
                 && qAbs(corner.blue() - colour.blue()) < 8,
             qPrintable(corner.name()));
}

void TestPictureFile::firstFrameOnly()
{
    const QString path = write(QStringLiteral("animated.gif"),
                               gif(QSize(30, 20), {QRect(0, 0, 30, 20), QRect(0, 0, 30, 20), QRect(0, 0, 30, 20)}));
    const Picture picture = PictureFile::read(path, QSize(201, 169));
    // The three frames cover the same area in turn, so a reader that went on past the first would
    // leave a later colour at this pixel.
    QCOMPARE(picture.preview.pixelColor(15, 10), kGifFrameColours.at(0));
}

void TestPictureFile::previewScaledWhileReading()
{
    const Picture wide = PictureFile::read(write(QStringLiteral("wide.png"), encoded(QSize(400, 100), "png")), QSize(201, 169));
    QCOMPARE(wide.size, QSize(400, 100));
    // Width is the tighter side: 201 / 400 of 100 is 50.25, which gives 50.
    QCOMPARE(wide.preview.size(), QSize(201, 50));
    const Picture tall = PictureFile::read(write(QStringLiteral("tall.gif"), gif(QSize(100, 400))), QSize(201, 169));
    QCOMPARE(tall.size, QSize(100, 400));
    // Here the height decides: 169 / 400 of 100 is 42.25, which gives 42.
    QCOMPARE(tall.preview.size(), QSize(42, 169));
}

void TestPictureFile::hugePictureSizeFromHeader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Decoded whole, either would take 3.6 GB.
    QTest::newRow("jpeg") << "huge.jpg" << flatJpeg(QSize(30000, 30000));
    QTest::newRow("svg") << "huge.svg" << svg(QSize(30000, 30000));
}

void TestPictureFile::hugePictureSizeFromHeader()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const Picture picture = PictureFile::read(write(name, bytes), QSize(201, 169));
    QCOMPARE(picture.size, QSize(30000, 30000));
    // A square in a box of 201 by 169 is held by the shorter side, so both sides come to 169.
    QCOMPARE(picture.preview.size(), QSize(169, 169));
}

void TestPictureFile::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("Unable to read image data");
    // This local hides the function gif of the fixtures, which is why the calls in this slot name
    // PictureFixtures.
    const QByteArray gif = PictureFixtures::gif(QSize(30, 20));
    const QByteArray jpeg = encoded(QSize(40, 30), "jpeg");
    const QByteArray png = encoded(QSize(40, 30), "png");
    QTest::newRow("unknown extension") << "a.bmp" << png << "Unknown picture file extension (.bmp)";
    // The message repeats the extension in the case it was typed, and with no extension just the
    // dot is left.
    QTest::newRow("unknown extension as written") << "a.Tiff" << png << "Unknown picture file extension (.Tiff)";
    QTest::newRow("no extension") << "picture" << png << "Unknown picture file extension (.)";
    QTest::newRow("cut-off gif") << "cut.gif" << gif.chopped(12) << damaged;
    QTest::newRow("cut-off jpeg") << "cut.jpg" << jpeg.left(jpeg.size() * 3 / 4) << damaged;
    QTest::newRow("cut-off png") << "cut.png" << png.left(png.size() * 3 / 4) << damaged;
    QTest::newRow("cut-off webp") << "cut.webp" << encoded(QSize(40, 30), "webp").chopped(20) << damaged;
    QTest::newRow("cut-off svg") << "cut.svg" << svg(QSize(40, 30)).chopped(10) << damaged;
    QTest::newRow("png named gif") << "png.gif" << png << damaged;
    QTest::newRow("gif named jpg") << "gif.jpg" << gif << damaged;
    QTest::newRow("empty file") << "empty.png" << QByteArray() << damaged;
    // Unlike the huge JPEG and SVG above, which get a scaled preview, a GIF with so large a screen
    // is refused, although its one frame is a single pixel.
    QTest::newRow("huge gif") << "huge.gif" << PictureFixtures::gif(QSize(30000, 30000), {QRect(0, 0, 1, 1)}) << damaged;
}

void TestPictureFile::refused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = write(name, bytes);
    QCOMPARE(failureMessage([&] { PictureFile::read(path, QSize(201, 169)); }), message);
}

void TestPictureFile::missingFile()
{
    // Gone between the dialog and the reading.
    const QString path = m_folder.filePath(QStringLiteral("gone.gif"));
    QCOMPARE(failureMessage([&] { PictureFile::read(path, QSize(201, 169)); }),
             QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path));
}

QTEST_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
