// SPDX-License-Identifier: MIT
#include "icons.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmapCache>
#include <QResource>
#include <QSysInfo>
#include <QtEndian>

namespace {

/// Where the build put the pixels of the picture `path` (":/NAME.svg") at `pixels`:
/// ":/rendered/NAME/WxH.argb".
QString prerenderedPath(const QString& path, QSize pixels)
{
    const QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    return QStringLiteral(":/rendered/%1/%2x%3.argb").arg(name).arg(pixels.width()).arg(pixels.height());
}

/// The picture the build rendered at `pixels`, as it is compiled in (premultiplied ARGB words
/// in little-endian order, row by row); a null pixmap when there is none of that size.
QPixmap prerendered(const QString& resourcePath, QSize pixels)
{
    const QResource resource(resourcePath);
    const qint64 bytes = qint64(pixels.width()) * pixels.height() * 4;
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression || resource.size() != bytes)
        return {};
    // Qt's own format where words are little-endian: the pixmap shows the compiled-in pixels
    // themselves. Elsewhere each word is turned around first.
    QImage image(resource.data(), pixels.width(), pixels.height(), pixels.width() * 4,
                 QImage::Format_ARGB32_Premultiplied);
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        image = image.copy();
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qFromLittleEndian(row[x]);
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap fromSvg(const QString& path, QSize pixels)
{
    QImageReader reader(path, "svg");
    reader.setScaledSize(pixels);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QPixmap Icons::render(const QString& path, QSize logicalSize, qreal devicePixelRatio)
{
    const QSize pixels = (QSizeF(logicalSize) * devicePixelRatio).toSize();
    const QString key = prerenderedPath(path, pixels);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = prerendered(key, pixels);
        if (pixmap.isNull())
            pixmap = fromSvg(path, pixels);
        QPixmapCache::insert(key, pixmap);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon Icons::rendered(const QString& path, const QList<int>& sizes)
{
    QIcon icon;
    QList<int> done;
    for (const int size : sizes) {
        for (const int pixels : {size, 2 * size}) {
            if (done.contains(pixels))
                continue;
            done.append(pixels);
            icon.addPixmap(render(path, QSize(pixels, pixels), 1.0));
        }
    }
    return icon;
}

QIcon Icons::program()
{
    return rendered(QStringLiteral(":/hopmark.svg"), {16, 22, 24, 32, 48, 64});
}

void Icons::useProgramIcon()
{
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(program());
}

QIcon Icons::addItem()
{
    return rendered(QStringLiteral(":/additem.svg"), {16, 32});
}
