// SPDX-License-Identifier: MIT
// Finding links by words, timed inside a running main window: from a key press to the list
// painted with what the words find, in stores of 1,000, 10,000 and 100,000 links with titles
// and URLs of realistic length, once the URLs are read. Also the memory the folded URLs take.
// Prints one line per store: "links first median worst urlMiB urlSeconds" (milliseconds, MiB,
// and the seconds from the first paint until the URLs are in).
//
// bench_filter [LINKS...] (DISPLAY: a private X server; LC_COLLATE: the language)
#include "collation.h"
#include "linkfilter.h"
#include "main_window.h"
#include "program.h"
#include "settings.h"
#include "startup.h"
#include "textfold.h"
#include "titlefilter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

const char* const Words[] = {
    "github", "reddit",     "wiki",        "linux",   "debian",   "arch",     "release", "notes",     "issue",
    "pull",   "request",    "docs",        "guide",   "how",      "to",       "install", "configure", "kernel",
    "audio",  "pipewire",   "wayland",     "window",  "manager",  "news",     "today",   "weather",   "recipe",
    "pasta",  "bread",      "travel",      "berlin",  "paris",    "music",    "video",   "stream",    "forum",
    "thread", "question",   "answer",      "python",  "rust",     "qt",       "widgets", "model",     "view",
    "filter", "search",     "bookmark",    "browser", "firefox",  "chromium", "mail",    "calendar",  "photo",
    "backup", "server",     "cloud",       "shop",    "Ärzte",    "Straße",   "café",    "résumé",    "über",
    "naïve",  "Tagesschau", "Nachrichten", "Zürich",  "København"};
constexpr int WordCount = int(std::size(Words));
// The words before "Ärzte", plain ASCII: those a host name and a path are made of.
constexpr int UrlWordCount = 58;
static_assert(UrlWordCount < WordCount);

/// A title of a few words and a URL of realistic length for link `i`, the same at every run.
std::pair<QString, QByteArray> link(int i)
{
    quint32 seed = quint32(i) * 2654435761U + 12345U;
    const auto next = [&seed] {
        seed = seed * 1103515245U + 12345U;
        return int((seed >> 8) % 100000);
    };
    QStringList words;
    const int count = 2 + next() % 6;
    for (int w = 0; w < count; ++w)
        words << QString::fromUtf8(Words[next() % WordCount]);
    if (i % 10 == 0)
        words.prepend(QStringLiteral("GitHub -"));
    words.first()[0] = words.first()[0].toUpper();
    const QString title = words.join(QLatin1Char(' ')) + QStringLiteral(" %1").arg(i);
    QByteArray url = "https://www." + QByteArray(Words[next() % UrlWordCount]) + ".example.org/";
    for (int w = 0; w < 2 + next() % 4; ++w)
        url += QByteArray(Words[next() % UrlWordCount]) + (w % 2 ? "/" : "-");
    url += QByteArray::number(next());
    return {title, url};
}

bool makeStore(const QTemporaryDir& dir, int links)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    SettingsKey settings = SettingsKey::create(Keys::Settings);
    settings.write({{QStringLiteral("PositionX"), 1200.f},
                    {QStringLiteral("PositionY"), 300.f},
                    {QStringLiteral("Browser"), QStringLiteral("/bin/true")}});
    SettingsKey setup = SettingsKey::create(Keys::WindowsSetup);
    setup.write(QStringLiteral("WinDir"), dir.filePath(QStringLiteral("windows")));
    const QString folder = linkFolderPath();
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < links; ++i) {
        const auto [title, url] = link(i);
        QFile file(folder + title);
        const QByteArray contents = '"' + url + "\"\r\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return false;
    }
    return true;
}

/// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

/// Presses and releases `key` in the widget with the keyboard focus, and waits until the list
/// (or, where the finds stay the same, the field) is painted: the milliseconds between.
double pressUntilPainted(QListView* list, PaintCounter& counter, int key, const QString& text)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : list;
    const int before = counter.paints;
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
    while (counter.paints == before && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return double(timer.nsecsElapsed()) / 1e6;
}

/// Lets the event loop run, without spinning, until `done` or `ms` have passed.
template <typename Done> void waitUntil(Done done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(5);
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

/// What a user types, key by key: words found in many titles, then in few, corrected.
const char* const Typing[] = {"git",  "\b\b\b", "wiki arch", "\x1b", "reddit pipe",
                              "\x1b", "arzte",  "\x1b",      "zzz",  "\x1b"};

void measure(int links)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !makeStore(dir, links)) {
        std::fprintf(stderr, "cannot make a store of %d links\n", links);
        return;
    }
    std::vector<double> times;
    double first = 0;
    double urlSeconds = 0;
    {
        Program program;
        program.showMain();
        Main* main = program.loadedMain();
        if (!main)
            return;
        waitUntil([main] { return main->windowHandle() && main->windowHandle()->isExposed(); }, 10000);
        auto* list = main->findChild<QListView*>(QStringLiteral("Hopmarks"));
        auto* filter = qobject_cast<TitleFilter*>(list->model());
        QElapsedTimer waited;
        waited.start();
        waitUntil([filter] { return filter->hasUrls(); }, 300000);
        urlSeconds = double(waited.elapsed()) / 1000.0;
        main->activateWindow();
        list->setFocus();
        waitUntil([] { return false; }, 200);
        PaintCounter counter;
        list->viewport()->installEventFilter(&counter);
        bool counting = false;
        for (int round = 0; round < 3; ++round) {
            for (const char* keys : Typing) {
                for (const char* c = keys; *c; ++c) {
                    const int key = *c == '\b'     ? Qt::Key_Backspace
                                    : *c == '\x1b' ? Qt::Key_Escape
                                    : *c == ' '    ? Qt::Key_Space
                                                   : Qt::Key_A + (*c - 'a');
                    const QString text = *c == '\x1b' ? QString() : QString(QLatin1Char(*c));
                    const double ms = pressUntilPainted(list, counter, key, text);
                    // The field is there from the first key on; where the finds stay the same
                    // (a blank typed), only the field is painted.
                    if (auto* field = main->findChild<QWidget*>(QStringLiteral("txtFind")); field && !counting) {
                        field->installEventFilter(&counter);
                        counting = true;
                    }
                    if (qEnvironmentVariableIsSet("BENCH_FILTER_KEYS"))
                        std::fprintf(stderr, "%c %.2f\n", *c < ' ' ? '^' : *c, ms);
                    if (*c == '\x1b')
                        continue; // the whole list back: not a find
                    if (c == keys && keys == Typing[0] && round == 0)
                        first = ms;
                    times.push_back(ms);
                }
            }
        }
    }
    // The folded URLs the window holds, made again here from the same files.
    TextFold fold(Collation::fromEnvironment());
    QStringList titles;
    for (int i = 0; i < links; ++i)
        titles << link(i).first;
    const std::atomic_bool stop = false;
    const double urlMiB =
        double(LinkFilter::foldUrls(linkFolderPath(), titles, fold, stop).heldBytes()) / (1024.0 * 1024.0);
    std::sort(times.begin(), times.end());
    std::printf("%d %.2f %.2f %.2f %.2f %.2f\n", links, first, times[times.size() / 2], times.back(), urlMiB,
                urlSeconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Startup::setUpApplication();
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(QByteArray(argv[i]).toInt());
    if (counts.empty())
        counts = {1'000, 10'000, 100'000};
    for (const int links : counts)
        measure(links);
    return 0;
}
