// SPDX-License-Identifier: MIT
// The pictures are drawn on the pixel grid: rendered at 1x and 2x they hold only their own
// colours, never a blended edge.
#include "icons.h"

#include <QImage>
#include <QSet>
#include <QTest>

class TestGlyphs : public QObject {
    Q_OBJECT

private slots:
    void glyphsAreSharp_data();
    void glyphsAreSharp();
    void theProgramIconHasItsSizes();
};

void TestGlyphs::glyphsAreSharp_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        const QByteArray scale = QByteArray::number(ratio) + "x";
        QTest::newRow("close " + scale) << ":/close.svg" << QSize(16, 16) << ratio;
        QTest::newRow("minimize " + scale) << ":/minimize.svg" << QSize(16, 16) << ratio;
        QTest::newRow("position " + scale) << ":/position.svg" << QSize(16, 14) << ratio;
    }
}

void TestGlyphs::glyphsAreSharp()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);

    const QPixmap pixmap = Icons::render(path, size, ratio);

    QCOMPARE(pixmap.size(), size * ratio);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    const QSet<QRgb> palette{0xFF000000, 0xFFDFDFDF, 0xFF808080, 0xFFFFFFFF, 0xFFC0C0C0};
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(
                palette.contains(image.pixel(x, y)),
                qPrintable(QStringLiteral("blended pixel %1 at %2,%3").arg(image.pixel(x, y), 8, 16).arg(x).arg(y)));
    // The black glyph is there, on the grey face inside the raised edge.
    const int edge = int(2 * ratio);
    int glyph = 0;
    for (int y = edge; y < image.height() - edge; ++y)
        for (int x = edge; x < image.width() - edge; ++x)
            glyph += image.pixel(x, y) == 0xFF000000;
    QVERIFY(glyph >= 10 * ratio * ratio);
}

void TestGlyphs::theProgramIconHasItsSizes()
{
    const QIcon icon = Icons::program();
    for (const int size : {16, 32, 48}) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
        QCOMPARE(pixmap.size(), QSize(size, size));
        // Not blank: the sheet is drawn.
        QVERIFY(pixmap.toImage().pixelColor(size / 2, size * 3 / 4).alpha() == 255);
    }
}

QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
