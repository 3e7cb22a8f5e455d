// How the window answers during a long run: the longest gap between ticks
// of a 5 ms timer on its thread while it converts, and how long its run
// takes against the command line's on the same input.
//
// Usage: window_responsiveness [LINES [ROUNDS]]
//   LINES   input lines (default 5000000)
//   ROUNDS  window runs and command line runs, taken in turn (default 5)
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. The
// last line printed is "longest stall: N ms over S s".
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "window/main_window.hpp"

namespace {

// The command line program of the same build.
constexpr char cli_program[] = LUMDAT_CLI_PROGRAM;

// The tick the window's thread is asked for.
constexpr int tick_ms = 5;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "window_responsiveness: %s\n", message.c_str());
    std::exit(1);
}

// Writes `lines` input lines with varied dates, exposures and magnitudes,
// in the two-decimal layout, each ended by CR LF.
void input_write(const QString& path, long lines) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(
        std::fopen(QFile::encodeName(path).constData(), "wb"), &std::fclose);
    if (!out) fail("cannot write " + path.toStdString());
    std::vector<char> buffer;
    buffer.reserve(1 << 20);
    char line[96];
    for (long i = 0; i < lines; ++i) {
        const int n = std::snprintf(
            line, sizeof line,
            "%02ld/%02ld/%02ld %02ld:%02ld:%02ld %03ld        -%ld.%02ld"
            "       -%ld.%02ld     -%2ld.%02ld\r\n",
            1 + i % 28, 1 + i / 28 % 12, 4 + i / 336 % 20, i % 24, i * 7 % 60,
            i * 13 % 60, 10 + i % 290, 7 + i % 3, i * 17 % 100, 8 + i / 3 % 2,
            i * 29 % 100, 10 + i % 4, i * 31 % 100);
        buffer.insert(buffer.end(), line, line + n);
        if (buffer.size() > (1 << 20) - 128) {
            if (std::fwrite(buffer.data(), 1, buffer.size(), out.get()) !=
                buffer.size())
                fail("cannot write " + path.toStdString());
            buffer.clear();
        }
    }
    if (std::fwrite(buffer.data(), 1, buffer.size(), out.get()) !=
            buffer.size() ||
        std::fflush(out.get()) != 0)
        fail("cannot write " + path.toStdString());
}

// What one run of the window gave.
struct window_round {
    double seconds = 0;   // from the click on OK to the run's end
    double stall_ms = 0;  // longest gap between two ticks meanwhile
    QString message;      // the box shown at the end
};

// Presses OK in `window` and turns the event loop until the run has ended,
// timing it and the gaps between ticks; closes the box that follows.
window_round window_run(lumdat::main_window& window) {
    window_round round;
    QElapsedTimer clock;
    qint64 last_tick_ns = 0;
    qint64 longest_ns = 0;
    bool measuring = false;

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!measuring) return;
        const qint64 now = clock.nsecsElapsed();
        longest_ns = std::max(longest_ns, now - last_tick_ns);
        last_tick_ns = now;
    });
    // The boxes are modal: close them from a timer. The question before
    // replacing the reports (the command line wrote them) is answered
    // Replace, and the run timed from there; the end box is noted.
    QTimer box_closer;
    QObject::connect(&box_closer, &QTimer::timeout, [&] {
        auto* box =
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() != QLatin1String("Replace")) continue;
            clock.start();
            last_tick_ns = 0;
            longest_ns = 0;
            button->click();
            return;
        }
        round.message = box->text();
        box->accept();
    });
    QEventLoop loop;
    QObject::connect(&window, &lumdat::main_window::run_end, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        measuring = false;
        longest_ns = std::max(longest_ns, now - last_tick_ns);
        round.seconds = double(now) / 1e9;
    });
    QObject::connect(&box_closer, &QTimer::timeout, &loop, [&] {
        if (!window.is_running() && !round.message.isEmpty()) loop.quit();
    });
    ticker.start(tick_ms);
    box_closer.start(10);

    auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok_button"));
    if (ok == nullptr) fail("the window has no ok_button");
    QTimer::singleShot(0, &loop, [&] {
        measuring = true;
        clock.start();
        last_tick_ns = 0;
        ok->click();
        if (!window.is_running()) fail("OK started no run");
    });
    loop.exec();
    round.stall_ms = double(longest_ns) / 1e6;
    return round;
}

// Runs the command line on `input` and returns its time in seconds.
double cli_run(const QString& input) {
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QString::fromLocal8Bit(cli_program),
                  {QStringLiteral("-q"), input});
    if (!process.waitForFinished(-1) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail("the command line failed: " +
             process.readAllStandardError().toStdString());
    return double(clock.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle]
                                  : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const long lines = argc > 1 ? std::atol(argv[1]) : 5'000'000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (lines <= 0 || rounds <= 0) fail("usage: [LINES [ROUNDS]]");

    QTemporaryDir folder;
    if (!folder.isValid()) fail("cannot make a temporary folder");
    const QString input = folder.filePath(QStringLiteral("night.txt"));
    input_write(input, lines);
    // The window shows the input's folder, as when the user picked it, and
    // follows the run's temporaries and reports there.
    QDir::setCurrent(folder.path());

    lumdat::main_window window;
    window.show();
    auto* input_box =
        window.findChild<QLineEdit*>(QStringLiteral("input_path_edit"));
    if (input_box == nullptr) fail("the window has no input_path_edit");
    input_box->setText(input);

    // Once untimed: the input is read from the page cache, and every timed
    // run replaces reports that are there.
    cli_run(input);
    std::vector<double> window_seconds, cli_seconds;
    double longest_stall_ms = 0;
    double measured_seconds = 0;
    for (int round = 0; round < rounds; ++round) {
        const window_round timed = window_run(window);
        if (timed.message != QLatin1String("end of procedure"))
            fail("the window's run ended with \"" +
                 timed.message.toStdString() + "\"");
        window_seconds.push_back(timed.seconds);
        longest_stall_ms = std::max(longest_stall_ms, timed.stall_ms);
        measured_seconds += timed.seconds;
        cli_seconds.push_back(cli_run(input));
        std::printf("round %d: window %.3f s (longest stall %.1f ms), "
                    "command line %.3f s\n",
                    round + 1, timed.seconds, timed.stall_ms,
                    cli_seconds.back());
        std::fflush(stdout);
    }

    const double window_median = median(window_seconds);
    const double cli_median = median(cli_seconds);
    std::printf("input: %ld lines, %d rounds, medians\n", lines, rounds);
    std::printf("window run: %.3f s, command line: %.3f s, ratio %.2f\n",
                window_median, cli_median, window_median / cli_median);
    std::printf("longest stall: %.1f ms over %.2f s\n", longest_stall_ms,
                measured_seconds);
    return 0;
}
