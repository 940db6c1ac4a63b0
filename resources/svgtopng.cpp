// SPDX-License-Identifier: MIT
// Renders one of our SVG pictures as PNGs, or as bare pixels, at build time:
//   svgtopng PICTURE.svg OUTPUT_PATTERN SIZE...
// A SIZE is N (N by N pixels) or WxH; each picture is written to OUTPUT_PATTERN with "%1"
// replaced by "WxH", creating the folders it names. A pattern ending in ".argb" writes the
// pixels alone, row by row, each a premultiplied ARGB word in little-endian order: Qt's own
// pixel format on such machines, which the program shows from where they lie, without
// decoding or even copying them.
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

bool render(QSvgRenderer& svg, QSize size, const QString& file)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    if (!QDir().mkpath(QFileInfo(file).path()))
        return false;
    if (!file.endsWith(QLatin1String(".argb")))
        return image.save(file, "PNG");
    QByteArray pixels;
    pixels.reserve(qsizetype(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            char word[4];
            qToLittleEndian<quint32>(row[x], word);
            pixels.append(word, 4);
        }
    }
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(pixels) == pixels.size() && out.flush();
}

QSize parseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() == 1)
        return {parts[0].toInt(), parts[0].toInt()};
    if (parts.size() == 2)
        return {parts[0].toInt(), parts[1].toInt()};
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QTextStream err(stderr);
    if (argc < 4) {
        err << "usage: svgtopng PICTURE.svg OUTPUT_PATTERN SIZE..." << Qt::endl;
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        err << "svgtopng: cannot read " << argv[1] << Qt::endl;
        return 1;
    }
    const QString pattern = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const QSize size = parseSize(QString::fromLatin1(argv[i]));
        const QString file = pattern.arg(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        if (size.isEmpty() || !render(svg, size, file)) {
            err << "svgtopng: cannot write " << file << Qt::endl;
            return 1;
        }
    }
    return 0;
}
