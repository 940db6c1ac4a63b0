// SPDX-License-Identifier: MIT
#include "icons.h"

#include <QImageReader>
#include <QPixmapCache>

namespace {

/// Where the build put the PNG of the picture `path` (":/NAME.svg") at `pixels`:
/// ":/rendered/NAME/WxH.png".
QString prerenderedPath(const QString& path, QSize pixels)
{
    const QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    return QStringLiteral(":/rendered/%1/%2x%3.png").arg(name).arg(pixels.width()).arg(pixels.height());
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
        pixmap = QPixmap(key, "png");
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

QIcon Icons::addItem()
{
    return rendered(QStringLiteral(":/additem.svg"), {16, 32});
}
