// SPDX-License-Identifier: MIT
// The other program of the drag and drop test: a window that starts a drag, or one that
// prints what is dropped on it. Both are plain Qt, talking to hopmark through the X server's
// drag and drop protocol (XDND) as any other program would.
//
// Usage: dndpeer source X Y FORMAT DATA   a window "Drag source" at X, Y whose drag carries
//                                         DATA (backslash escapes \n, \r) as FORMAT
//        dndpeer target X Y               a window "Drop target" at X, Y that prints each
//                                         format of the first drop with its data, then "END",
//                                         and ends
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QByteArray unescaped(QByteArray text)
{
    return text.replace("\\n", "\n").replace("\\r", "\r");
}

/// Data as one line: NULs (of UTF-16) left out, line ends spelled out.
QString oneLine(QByteArray data)
{
    data.replace('\0', QByteArray());
    return QString::fromUtf8(data)
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

class Source : public QWidget {
public:
    Source(QString format, QByteArray data) : m_format(std::move(format)), m_data(std::move(data))
    {
        setWindowTitle(QStringLiteral("Drag source"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressed = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* mime = new QMimeData;
        mime->setData(m_format, m_data);
        // Deleted by Qt once the target has the data, which on X11 is after exec() returns.
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        QTextStream(stdout) << "drag ended: " << (action == Qt::CopyAction ? "copied" : "not dropped") << Qt::endl;
    }

private:
    QString m_format;
    QByteArray m_data;
    QPoint m_pressed;
};

class Target : public QWidget {
public:
    Target()
    {
        setWindowTitle(QStringLiteral("Drop target"));
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        QTextStream out(stdout);
        const QMimeData* data = event->mimeData();
        for (const QString& format : data->formats())
            out << format << '\t' << oneLine(data->data(format)) << '\n';
        out << "END" << Qt::endl;
        event->acceptProposedAction();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool source = args.size() == 6 && args[1] == QLatin1String("source");
    const bool target = args.size() == 4 && args[1] == QLatin1String("target");
    if (!source && !target) {
        std::fputs("usage: dndpeer source X Y FORMAT DATA | dndpeer target X Y\n", stderr);
        return 2;
    }
    QWidget* window = source ? static_cast<QWidget*>(new Source(args[4], unescaped(args[5].toUtf8())))
                             : static_cast<QWidget*>(new Target);
    window->setGeometry(args[2].toInt(), args[3].toInt(), 200, 150);
    window->show();
    const int status = app.exec();
    delete window;
    return status;
}
