// SPDX-License-Identifier: MIT
#include "icons.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap Icons::render(const QString& path, QSize logicalSize, qreal devicePixelRatio)
{
    // Device pixels, e.g. 16 logical at ratio 2.0 gives 32 by 32; the ratio set below makes the
    // pixmap draw at 16 again.
    const QSize pixels = (QSizeF(logicalSize) * devicePixelRatio).toSize();
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // Ended before the pixmap is returned, while the painter still works on it.
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon Icons::program()
{
    static const QString path = QStringLiteral(":/hopmark.svg");
    QIcon icon;
    // Each listed size is rendered once at ratio 1, so QIcon can pick a size without scaling.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(render(path, QSize(size, size), 1.0));
    return icon;
}
