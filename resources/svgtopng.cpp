// SPDX-License-Identifier: MIT
// Renders the program's SVG icon as the PNG sizes of the hicolor icon theme, at build time:
//   svgtopng ICON.svg OUTPUT_FOLDER NAME SIZE...
// writes OUTPUT_FOLDER/SIZExSIZE/apps/NAME.png for each size.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

bool render(QSvgRenderer& svg, int size, const QString& file)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    return QDir().mkpath(QFileInfo(file).path()) && image.save(file, "PNG");
}

} // namespace

int main(int argc, char* argv[])
{
    QTextStream err(stderr);
    if (argc < 5) {
        err << "usage: svgtopng ICON.svg OUTPUT_FOLDER NAME SIZE..." << Qt::endl;
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        err << "svgtopng: cannot read " << argv[1] << Qt::endl;
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QString file = QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(name);
        if (size <= 0 || !render(svg, size, file)) {
            err << "svgtopng: cannot write " << file << Qt::endl;
            return 1;
        }
    }
    return 0;
}
