// Tests of the window program ended by a signal: at a logout (SIGTERM,
// SIGHUP, SIGINT) it stops a run under way, then quits; killed (SIGKILL) in
// mid-run it leaves nothing of the run behind.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "qt_files.hpp"
#include "support/line_make.hpp"
#include "support/proc_fds.hpp"
#include "window/window_program.hpp"
#include "window_fixture.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::file_write;

// The earlier reports of night.txt in every test's folder.
const QByteArray earlier_std = "earlier std report\r\n";
const QByteArray earlier_vsnet = "earlier vsnet report\r\n";

// Checks that `dir` holds the input and its earlier reports, as they were,
// and nothing else.
void earlier_reports_expect(const QDir& dir) {
    QCOMPARE(file_read(dir.filePath("night.std")), earlier_std);
    QCOMPARE(file_read(dir.filePath("night.vst")), earlier_vsnet);
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden | QDir::System |
                               QDir::Dirs | QDir::NoDotAndDotDot,
                           QDir::Name),
             QStringList({"night.std", "night.txt", "night.vst"}));
}

// The real program, and the same program pressing OK by itself.
constexpr char window_program[] = LUMDAT_WINDOW_PROGRAM;
constexpr char run_driver[] = LUMDAT_RUN_DRIVER;

// Lines in the input of a run that is still going when the signal comes.
constexpr int long_input_lines = 2'000'000;

// True once the process `pid` has a handler for `signal_number`: the
// signal can no longer kill it before it has set up.
bool signal_caught(qint64 pid, int signal_number) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >>
                    (signal_number - 1)) &
                   1;
    return false;
}

}  // namespace

// The window program and a signal, one fresh folder each.
class window_signal_test : public QObject {
    Q_OBJECT

private slots:
    void signal_ends_data();
    void signal_ends();
    void kill_leaves_earlier_reports_data();
    void kill_leaves_earlier_reports();
    void no_pipe_no_window();
};

void window_signal_test::signal_ends_data() {
    QTest::addColumn<int>("signal_number");
    QTest::addColumn<bool>("running");
    for (const auto& [number, name] :
         {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"},
          std::pair{SIGINT, "SIGINT"}}) {
        QTest::addRow("%s during a run", name) << number << true;
        QTest::addRow("%s without a run", name) << number << false;
    }
}

void window_signal_test::signal_ends() {
    QFETCH(int, signal_number);
    QFETCH(bool, running);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    const std::string line =
        test::line_make("23/07/04 02:14:50 030", "-8.12", "-9.10", "-10.23") +
        "\r\n";
    QByteArray input;
    if (running) {
        input = QByteArray::fromStdString(line).repeated(long_input_lines);
    } else {
        input = QByteArray::fromStdString(line);
    }
    QVERIFY(file_write(dir.filePath("night.txt"), input));
    QVERIFY(file_write(dir.filePath("night.std"), earlier_std));
    QVERIFY(file_write(dir.filePath("night.vst"), earlier_vsnet));

    QProcess program;
    program.setWorkingDirectory(folder.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (running)
        program.start(QString::fromLocal8Bit(run_driver),
                      {dir.filePath("night.txt")});
    else
        program.start(QString::fromLocal8Bit(window_program), {});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(signal_caught(program.processId(), signal_number),
                             10'000);
    if (running) {
        QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 10'000);
        QCOMPARE(program.readLine(), QByteArray("running\n"));
        // Under way: both reports are being written, into unnamed files.
        QTRY_COMPARE_WITH_TIMEOUT(
            test::unnamed_files_count(static_cast<pid_t>(program.processId()), QFile::encodeName(dir.path()).toStdString()), 2, 10'000);
    }
    QCOMPARE(::kill(pid_t(program.processId()), signal_number), 0);
    QVERIFY(program.waitForFinished(30'000));

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + signal_number);
    if (running) {
        // The run was stopped, not finished first.
        QCOMPARE(program.readAll(), QByteArray("ended\n"));
    }
    earlier_reports_expect(dir);
}

void window_signal_test::kill_leaves_earlier_reports_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<double>("moment");  // share of the reports written
    for (const auto& [place, base] :
         {std::pair{"tmpfs", QStringLiteral("/dev/shm")},
          std::pair{"disk", QStringLiteral(LUMDAT_BINARY_DIR)}})
        for (const double moment : {0.0, 0.3, 0.8})
            QTest::addRow("%s, %d %%", place, int(moment * 100)) << base << moment;
}

void window_signal_test::kill_leaves_earlier_reports() {
    // SIGKILL (or a power cut) gives the program no chance to clean up:
    // whatever the moment, nothing of the run may be left in the folder.
    QFETCH(QString, base);
    QFETCH(double, moment);
    QTemporaryDir folder(base + QStringLiteral("/lumdat-kill-XXXXXX"));
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    const std::string line =
        test::line_make("23/07/04 02:14:50 030", "-8.12", "-9.10", "-10.23") + "\r\n";
    QVERIFY(file_write(dir.filePath("night.txt"),
                       QByteArray::fromStdString(line).repeated(long_input_lines)));
    QVERIFY(file_write(dir.filePath("night.std"), earlier_std));
    QVERIFY(file_write(dir.filePath("night.vst"), earlier_vsnet));

    QProcess program;
    program.setWorkingDirectory(folder.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QString::fromLocal8Bit(run_driver), {dir.filePath("night.txt")});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 10'000);
    QCOMPARE(program.readLine(), QByteArray("running\n"));
    // Both report lines of "CASRZ 20040722261505 8.87Rc Abc" and its vsnet
    // twin, with their line ends.
    const auto wanted = qint64(moment * double(long_input_lines) * (33 + 43));
    // Looked at every millisecond: a quiet machine converts the whole
    // input in a quarter of a second.
    qint64 written = 0;
    QElapsedTimer waited;
    waited.start();
    while (written < wanted && waited.elapsed() < 20'000) {
        written = test::report_bytes(static_cast<pid_t>(program.processId()), QFile::encodeName(folder.path()).toStdString(),
                                   QFile::encodeName(dir.filePath("night.txt")).toStdString());
        ::usleep(1000);
    }
    QVERIFY2(written >= wanted, "the run ended, or never got so far");
    QCOMPARE(::kill(pid_t(program.processId()), SIGKILL), 0);
    QVERIFY(program.waitForFinished(30'000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);  // killed, not done

    earlier_reports_expect(dir);
}

// Without a pipe for the quit signals the program would end at the first
// one with a run half done: it says why and ends before it shows a window.
void window_signal_test::no_pipe_no_window() {
    QTemporaryFile caught_error;
    QVERIFY(caught_error.open());
    std::fflush(stderr);
    const int standard_error = ::dup(STDERR_FILENO);
    QVERIFY(::dup2(caught_error.handle(), STDERR_FILENO) >= 0);
    box_closer closer;
    bool started = false;
    const int status = window_program_exec(
        [&](main_window&) { started = true; }, [](int[2]) {
            errno = EMFILE;
            return -1;
        });
    std::fflush(stderr);
    ::dup2(standard_error, STDERR_FILENO);
    ::close(standard_error);

    QCOMPARE(status, 1);
    QVERIFY(!started);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].title, QStringLiteral("lumdat2std"));
    QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(closer.seen[0].text,
             QStringLiteral("cannot watch for quit signals: Too many open files"));
    QCOMPARE(file_read(caught_error.fileName()),
             QByteArray("lumdat2std: cannot watch for quit signals: Too many "
                        "open files\n"));
}

}  // namespace lumdat

QTEST_MAIN(lumdat::window_signal_test)
#include "signal_test.moc"
