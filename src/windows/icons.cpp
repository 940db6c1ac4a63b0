// SPDX-License-Identifier: MIT
#include "icons.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap Icons::render(const QString& path, QSize logicalSize, qreal devicePixelRatio)
{
    const QSize pixels = (QSizeF(logicalSize) * devicePixelRatio).toSize();
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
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
