// Tests of the window's parts that need no window: measures, paths, texts,
// folder reading, the volume choice and the run on a worker thread.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "conversion/conversion_error.hpp"
#include "qt_files.hpp"
#include "window/drive_list.hpp"
#include "window/error_text.hpp"
#include "window/folder_read.hpp"
#include "window/path_compose.hpp"
#include "window/quit_signals.hpp"
#include "window/run_job.hpp"
#include "window/window_geometry.hpp"
#include "window/written_reports.hpp"

namespace lumdat {

// The window's parts, one function after another.
class window_parts_test : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs each slot below once per row of the table its same-named _data slot fills,
    // fetching the columns by name with QFETCH. The three slots without a _data partner run once.
    void twips_scale_data();
    void twips_scale();
    void window_origin_centre_data();
    void window_origin_centre();
    void input_path_compose_data();
    void input_path_compose();
    void typed_path_resolve_data();
    void typed_path_resolve();
    void replace_question_make_data();
    void replace_question_make();
    void written_reports_foreign_data();
    void written_reports_foreign();
    void quit_signals_relay_data();
    void quit_signals_relay();
    void quit_signals_pipe_failure_data();
    void quit_signals_pipe_failure();
    void quit_signals_teardown_waits();
    void error_text_make_data();
    void error_text_make();
    void folder_read_entries();
    void folder_read_failure_data();
    void folder_read_failure();
    void volume_usable_is_data();
    void volume_usable_is();
    void volumes_set_data();
    void volumes_set();
    void volume_find_data();
    void volume_find();
    void run_job_outcome_data();
    void run_job_outcome();
    void run_job_one_at_a_time();
};

// A twip is 1/1440 inch, so pixels are twips × dpi / 1440, rounded half up. For example, 4815 × 96
// / 1440 = 321 exactly, 4815 × 120 / 1440 = 401.25 gives 401, 255 × 144 / 1440 = 25.5 gives 26,
// and 7 or 8 twips at 96 dpi give 0.47 → 0 and 0.53 → 1.
void window_parts_test::twips_scale_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::newRow("client width") << 4815 << 96.0 << 321;
    QTest::newRow("client height") << 6105 << 96.0 << 407;
    QTest::newRow("label height") << 255 << 96.0 << 17;
    QTest::newRow("width at 120 dpi") << 4815 << 120.0 << 401;
    QTest::newRow("half up at 144 dpi") << 255 << 144.0 << 26;
    QTest::newRow("below half") << 7 << 96.0 << 0;
    QTest::newRow("above half") << 8 << 96.0 << 1;
    QTest::newRow("at 72 dpi") << 3600 << 72.0 << 180;
}

void window_parts_test::twips_scale() {
    QFETCH(int, twips);
    QFETCH(double, dpi);
    QFETCH(int, pixels);
    QCOMPARE(lumdat::twips_scale(twips, dpi), pixels);
    // The rectangle is given as x, y, width, height in twips. Each of the four is scaled on its
    // own, so x and width match the row's pixels, and at 96 dpi y (15 twips) and height (30 twips)
    // come out as 1 and 2.
    const QRect scaled = twips_rect_scale({twips, 15, twips, 30}, dpi);
    QCOMPARE(scaled.x(), pixels);
    QCOMPARE(scaled.width(), pixels);
    QCOMPARE(scaled.y(), lumdat::twips_scale(15, dpi));
    QCOMPARE(scaled.height(), lumdat::twips_scale(30, dpi));
}

// The origin is the screen's top left plus half the space left over on each axis. Halves round
// away from zero. For example, (1280 − 321) / 2 = 479.5 gives 480, (200 − 321) / 2 = −60.5 gives
// −61, and on the second screen 1280 + 799.5 gives 2080.
void window_parts_test::window_origin_centre_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("even") << QRect(0, 0, 1000, 800) << QSize(400, 300)
                          << QPoint(300, 250);
    QTest::newRow("odd rounds up")
        << QRect(0, 0, 1280, 1024) << QSize(321, 407) << QPoint(480, 309);
    QTest::newRow("small screen")
        << QRect(0, 0, 200, 300) << QSize(321, 407) << QPoint(-61, -54);
    QTest::newRow("second screen")
        << QRect(1280, 0, 1920, 1080) << QSize(321, 407) << QPoint(2080, 337);
    QTest::newRow("window fills screen")
        << QRect(0, 0, 321, 407) << QSize(321, 407) << QPoint(0, 0);
}

void window_parts_test::window_origin_centre() {
    QFETCH(QRect, screen);
    QFETCH(QSize, frame);
    QFETCH(QPoint, origin);
    QCOMPARE(lumdat::window_origin_centre(screen, frame), origin);
}

// The folder and the name are joined with one slash. The root's own slash is not doubled, an empty
// name leaves the trailing slash, and a blank inside the name is kept as is.
void window_parts_test::input_path_compose_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("file") << "/data/obs"
                          << "night1.txt"
                          << "/data/obs/night1.txt";
    QTest::newRow("file in the root") << "/"
                                      << "x.txt"
                                      << "/x.txt";
    QTest::newRow("no file") << "/data/obs"
                             << ""
                             << "/data/obs/";
    QTest::newRow("root, no file") << "/"
                                   << ""
                                   << "/";
    QTest::newRow("blank name") << "/data"
                                << "a b.txt"
                                << "/data/a b.txt";
}

void window_parts_test::input_path_compose() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(lumdat::input_path_compose(folder, name), path);
}

// A relative entry is joined to the shown folder without folding "..". An absolute entry replaces
// the folder. An empty entry stays empty, and with no folder shown the entry comes back unchanged.
void window_parts_test::typed_path_resolve_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");
    QTest::newRow("name") << "/data/obs"
                          << "n.txt"
                          << "/data/obs/n.txt";
    QTest::newRow("below") << "/data/obs"
                           << "sub/n.txt"
                           << "/data/obs/sub/n.txt";
    QTest::newRow("above, kept as typed") << "/data/obs"
                                          << "../n.txt"
                                          << "/data/obs/../n.txt";
    QTest::newRow("in the root") << "/"
                                 << "n.txt"
                                 << "/n.txt";
    QTest::newRow("absolute") << "/data/obs"
                              << "/elsewhere/n.txt"
                              << "/elsewhere/n.txt";
    QTest::newRow("empty") << "/data/obs"
                           << ""
                           << "";
    QTest::newRow("no folder shown") << ""
                                     << "n.txt"
                                     << "n.txt";
}

void window_parts_test::typed_path_resolve() {
    QFETCH(QString, folder);
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QCOMPARE(lumdat::typed_path_resolve(folder, typed), path);
}

// Only the base names appear in the question. One name takes "exists … it"; more take "exist …
// them", listed with commas and a final "and".
void window_parts_test::replace_question_make_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("question");
    QTest::newRow("one") << QStringList({"/data/lum.std"})
                         << "lum.std already exists. Replace it?";
    QTest::newRow("two") << QStringList({"/data/lum.std", "/data/lum.vst"})
                         << "lum.std and lum.vst already exist. Replace them?";
    QTest::newRow("three")
        << QStringList({"/d/lum.std", "/d/lum.vst", "/d/lum.aavso.txt"})
        << "lum.std, lum.vst and lum.aavso.txt already exist. Replace them?";
}

void window_parts_test::replace_question_make() {
    QFETCH(QStringList, paths);
    QFETCH(QString, question);
    QCOMPARE(lumdat::replace_question_make(paths), question);
}

// What becomes of a noted report before the next run asks about it.
enum class report_fate { none, noted, rewritten, replaced, other_input };

// A report counts as foreign when it exists and is not exactly what this run noted for this input.
// The "replaced" row swaps in another file with the same bytes and size, so the check must notice
// more than the content.
void window_parts_test::written_reports_foreign_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("fate");
    QTest::addColumn<bool>("foreign");
    QTest::newRow("not there") << false << int(report_fate::none) << false;
    QTest::newRow("there, not written here")
        << true << int(report_fate::none) << true;
    QTest::newRow("written here") << true << int(report_fate::noted) << false;
    QTest::newRow("written here, rewritten in place since")
        << true << int(report_fate::rewritten) << true;
    QTest::newRow("written here, replaced by another file since")
        << true << int(report_fate::replaced) << true;
    QTest::newRow("written here from another input")
        << true << int(report_fate::other_input) << true;
}

// Each row sets up its fate in a fresh folder, so noted state and files never carry over between
// rows.
void window_parts_test::written_reports_foreign() {
    QFETCH(bool, exists);
    QFETCH(int, fate);
    QFETCH(bool, foreign);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString input = root.filePath("in.txt");
    const QString report = root.filePath("in.std");
    if (exists) QVERIFY(test::file_write(report, "first\r\n"));
    written_reports written;
    switch (report_fate(fate)) {
        case report_fate::none:
            break;
        case report_fate::noted:
            written.note(input, {report});
            break;
        case report_fate::rewritten:
            written.note(input, {report});
            // The report is rewritten after it was noted; the new text is longer, so its size
            // differs too.
            QVERIFY(test::file_write(report, "second, longer\r\n"));
            break;
        case report_fate::replaced:
            written.note(input, {report});
            // The same bytes are written to a second file, and that file is renamed over the
            // removed report, so the path holds a different file with identical content.
            QVERIFY(test::file_write(root.filePath("other"), "first\r\n"));
            QVERIFY(QFile::remove(report));
            QVERIFY(QFile::rename(root.filePath("other"), report));
            break;
        case report_fate::other_input:
            // The report is noted under a different input, so for in.txt it counts as unwritten.
            written.note(root.filePath("other.txt"), {report});
            break;
    }
    // foreign_find returns the subset of the given paths that are foreign, or an empty list when
    // none are.
    QCOMPARE(written.foreign_find(input, {report}),
             foreign ? QStringList({report}) : QStringList());
}

// Each of the three quit signals is checked separately, since each gets its own handler installed
// and restored.
void window_parts_test::quit_signals_relay_data() {
    QTest::addColumn<int>("signal_number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

// A signal comes back as received() from the event loop; the handler that
// was there before comes back with the watcher's end.
void window_parts_test::quit_signals_relay() {
    QFETCH(int, signal_number);
    struct sigaction before {};
    // A null new action makes sigaction only read the current disposition, so it can be compared
    // after the watcher ends.
    QCOMPARE(::sigaction(signal_number, nullptr, &before), 0);
    {
        quit_signals watcher;
        QSignalSpy received(&watcher, &quit_signals::received);
        // raise() runs the handler on this thread before returning. The handler only passes the
        // number on; received() comes once wait() spins the event loop.
        QCOMPARE(::raise(signal_number), 0);
        QVERIFY(received.wait(5'000));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toInt(), signal_number);
    }
    struct sigaction after {};
    QCOMPARE(::sigaction(signal_number, nullptr, &after), 0);
    // The watcher's scope has closed, so its destructor must already have put back the handler
    // found here.
    QVERIFY(after.sa_handler == before.sa_handler);
}

// How the pipe of a quit_signals fails to be made.
enum class pipe_failure { maker, descriptors_used_up };

// The expected text is the fixed prefix followed by the system's description of the error code.
// ENFILE is the system-wide table being full; EMFILE is this process's own limit.
void window_parts_test::quit_signals_pipe_failure_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("the pipe maker fails")
        << int(pipe_failure::maker) << ENFILE
        << "cannot watch for quit signals: Too many open files in system";
    QTest::newRow("no descriptor left for the real pipe")
        << int(pipe_failure::descriptors_used_up) << EMFILE
        << "cannot watch for quit signals: Too many open files";
}

// A pipe that cannot be made is told with the system's reason; no handler
// is left installed, and a watcher made later works.
void window_parts_test::quit_signals_pipe_failure() {
    QFETCH(int, how);
    QFETCH(int, code);
    QFETCH(QString, message);
    struct sigaction before {};
    QCOMPARE(::sigaction(SIGTERM, nullptr, &before), 0);
    // The current limit is saved so it can be restored right after the attempt, before any
    // comparison can return early.
    rlimit limit {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    int error_code = 0;
    QString error_text;
    {
        rlimit lowered = limit;
        if (pipe_failure(how) == pipe_failure::descriptors_used_up) {
            // Every descriptor below the lowest free one is taken: with the
            // limit there, the next one cannot be had.
            const int lowest_free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            QVERIFY(lowest_free >= 0);
            ::close(lowest_free);
            // The soft limit allows descriptor numbers below it only. If 0 to 6 are taken, open()
            // returns 7, and a limit of 7 leaves no number free for the pipe.
            lowered.rlim_cur = rlim_t(lowest_free);
        }
        // In the maker row, lowered still equals the current limit, so this call changes nothing.
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        try {
            if (pipe_failure(how) == pipe_failure::maker) {
                // The watcher takes the pipe maker as a callback in pipe()'s shape: it returns −1
                // with errno set on failure. The watcher throws std::system_error with that errno.
                quit_signals watcher(nullptr, [](int[2]) {
                    errno = ENFILE;
                    return -1;
                });
            } else {
                quit_signals watcher;
            }
        } catch (const std::system_error& error) {
            // If no exception comes, error_code stays 0 and the comparison below fails.
            error_code = error.code().value();
            error_text = QString::fromLocal8Bit(error.what());
        }
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    QCOMPARE(error_code, code);
    QCOMPARE(error_text, message);
    // The failed construction must not leave its own SIGTERM handler behind.
    struct sigaction after {};
    QCOMPARE(::sigaction(SIGTERM, nullptr, &after), 0);
    QVERIFY(after.sa_handler == before.sa_handler);

    // A fresh watcher made after the failure still relays a signal, here SIGHUP.
    quit_signals watcher;
    QSignalSpy received(&watcher, &quit_signals::received);
    QCOMPARE(::raise(SIGHUP), 0);
    QVERIFY(received.wait(5'000));
    QCOMPARE(received.at(0).at(0).toInt(), SIGHUP);
}

namespace {

// A second reading end of the pipe full_pipe_make() made last.
int spare_reader = -1;

// Makes a full pipe whose writing end blocks: a handler writing to it stays
// in its write until someone reads from spare_reader.
int full_pipe_make(int ends[2]) {
    // The pipe starts non-blocking so the fill loops stop at EAGAIN when it is full instead of
    // hanging.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    const char block[4096] = {};
    // A write of at most PIPE_BUF bytes is all or nothing, so block writes stop with up to a block
    // of room left. The byte-by-byte loop then takes that room, leaving none even for one byte.
    while (::write(ends[1], block, sizeof block) > 0) {
    }
    while (::write(ends[1], block, 1) > 0) {
    }
    ::fcntl(ends[1], F_SETFL, 0);
    // The duplicate reading end still drains the pipe after the watcher closes its own copy.
    // Success is reported as 0, as pipe() does.
    spare_reader = ::dup(ends[0]);
    return spare_reader >= 0 ? 0 : -1;
}

// True while the thread `tid` of this process is inside write(2).
bool thread_writing(pid_t tid) {
    // On Linux, this file's first field is the number of the system call the thread is currently
    // in.
    QFile calls(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    // The trailing space stops a longer call number that begins with the same digits from
    // matching.
    return calls.open(QIODevice::ReadOnly) &&
           calls.readAll().startsWith(QByteArray::number(SYS_write) + ' ');
}

}  // namespace

// A handler still running on another thread when the watcher ends keeps
// its pipe open: the watcher closes it only once the handler is done, so
// the handler never writes to a closed descriptor, nor to another file
// given the same number meanwhile.
void window_parts_test::quit_signals_teardown_waits() {
    // The watcher's pipe comes from full_pipe_make, so any handler write blocks until spare_reader
    // is read.
    auto watcher = std::make_unique<quit_signals>(nullptr, full_pipe_make);
    std::atomic<bool> busy{true};
    std::atomic<pid_t> helper_tid{0};
    // The helper spins without blocking any signal, so a signal aimed at it runs the handler on
    // that thread rather than this one.
    std::thread helper([&] {
        // gettid() gives the id under which the thread appears in /proc/self/task.
        helper_tid = ::gettid();
        while (busy.load()) {
        }
    });
    // Not the event loop: the watcher would drain its pipe there.
    while (helper_tid.load() == 0) std::this_thread::yield();
    // pthread_kill delivers SIGHUP to the helper thread alone; its result is checked at the end,
    // after the threads have been joined.
    const int sent = ::pthread_kill(helper.native_handle(), SIGHUP);
    // Its handler is stuck in the write to the full pipe.
    bool stuck = false;
    // The check is polled about every millisecond, up to 5,000 times, roughly five seconds in all.
    for (int i = 0; i < 5'000 && !(stuck = thread_writing(helper_tid)); ++i)
        ::usleep(1000);

    // The reader starts draining only after 200 ms. If the teardown returned sooner, without
    // waiting for the handler, read_started would still be false when checked.
    std::atomic<bool> read_started{false};
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        read_started = true;
        char block[4096];
        // Reading whole blocks stops at the first short read, once the buffered bytes and the
        // handler's write have been taken.
        while (::read(spare_reader, block, sizeof block) == sizeof block) {
        }
    });
    // Per this test, the destructor must block here until the stuck handler's write completes
    // through the reader.
    watcher.reset();
    // The teardown came back only once the read had let the handler write.
    const bool waited = read_started.load();
    // Checked once both threads are done, whatever happened.
    reader.join();
    // Clearing busy lets the helper's loop end so it can be joined.
    busy = false;
    helper.join();
    ::close(spare_reader);
    // All checks come after both joins, so a failed check never returns while a thread still runs
    // on this function's locals.
    QCOMPARE(sent, 0);
    QVERIFY(stuck);
    QVERIFY(waited);
}

// The text is the path, then ", line N", then ": " and the message. A line of 0 drops the line
// part and an empty path drops the path. A line number beyond 32 bits is printed in full.
void window_parts_test::error_text_make_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<quint64>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("path and line") << QByteArray("/data/x.txt") << quint64(4)
                                   << "/data/x.txt, line 4: month 14 is "
                                      "not a month (01 to 12)";
    QTest::newRow("path only")
        << QByteArray("/data/x.txt") << quint64(0)
        << "/data/x.txt: month 14 is not a month (01 to 12)";
    QTest::newRow("line only")
        << QByteArray() << quint64(12345678901)
        << "line 12345678901: month 14 is not a month (01 to 12)";
    QTest::newRow("neither")
        << QByteArray() << quint64(0)
        << "month 14 is not a month (01 to 12)";
    // The non-ASCII path is given as UTF-8 bytes and must come out as the same characters.
    QTest::newRow("non-ASCII path")
        << QByteArray("/data/\xc3\xa9t\xc3\xa9.txt") << quint64(2)
        << QString::fromUtf8(
               "/data/\xc3\xa9t\xc3\xa9.txt, line 2: month 14 is "
               "not a month (01 to 12)");
}

void window_parts_test::error_text_make() {
    QFETCH(QByteArray, path);
    QFETCH(quint64, line);
    QFETCH(QString, text);
    // failure_make builds the core's failure for a month number that is out of range, with "14" as
    // the offending field.
    const conversion_error error(path.toStdString(), line,
                                 failure_make(failure_kind::month_not_a_month, "14"));
    QCOMPARE(lumdat::error_text_make(error), text);
}

// Writes an empty file at `path`.
void file_touch(const QString& path) {
    // Opening for writing creates the file; it is closed when the QFile leaves scope.
    QFile file(path);
    // A failed QVERIFY here returns only from this helper. The test is still marked failed, but
    // its caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The listing skips names starting with a dot. It follows symbolic links, so to_sub counts as a
// folder, to_b as a file, and the dangling link as neither.
void window_parts_test::folder_read_entries() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    for (const char* name :
         {"b.txt", "A.dat", "a.dat", "C", ".hidden", "night1"})
        file_touch(dir.filePath(QString::fromLatin1(name)));
    for (const char* name : {"sub", "Obs.04", ".cache"})
        QVERIFY(dir.mkdir(QString::fromLatin1(name)));
    QVERIFY(QFile::link(dir.filePath("sub"), dir.filePath("to_sub")));
    QVERIFY(QFile::link(dir.filePath("b.txt"), dir.filePath("to_b")));
    QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));

    // Folders and files come back in separate lists, both sorted without regard to case. Equal
    // names put the capital first: A.dat before a.dat.
    const folder_listing listing = folder_read(root.path());
    QCOMPARE(listing.error, QString());
    QCOMPARE(listing.subfolders, QStringList({"Obs.04", "sub", "to_sub"}));
    QCOMPARE(listing.files,
             QStringList({"A.dat", "a.dat", "b.txt", "C", "night1", "to_b"}));
}

// The reasons are the system's descriptions of ENOENT and ENOTDIR.
void window_parts_test::folder_read_failure_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("a file") << "plain.txt"
                            << "Not a directory";
}

// plain.txt exists in both rows, so "a file" names a real file and "missing" names nothing.
void window_parts_test::folder_read_failure() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    file_touch(root.filePath("plain.txt"));
    const QString path = root.filePath(name);
    const folder_listing listing = folder_read(path);
    // A failed read gives one message naming the path and the system's reason, and leaves both
    // lists empty.
    QCOMPARE(listing.error, "cannot read folder " + path + ": " + reason);
    QVERIFY(listing.subfolders.isEmpty());
    QVERIFY(listing.files.isEmpty());
}

// big is 250 GiB and the disc is 700 MiB. A volume is usable only when it is valid, ready and has
// a non-zero size. A read-only volume must also be larger than 4096 bytes, while a writable one of
// that size still passes.
void window_parts_test::volume_usable_is_data() {
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("usable");
    const qint64 big = qint64(250) << 30;
    QTest::newRow("disk") << true << true << false << big << true;
    QTest::newRow("read-only disc")
        << true << true << true << (qint64(700) << 20) << true;
    QTest::newRow("tiny read-only")
        << true << true << true << qint64(4096) << false;
    QTest::newRow("tiny writable")
        << true << true << false << qint64(4096) << true;
    QTest::newRow("pseudo, no size")
        << true << true << false << qint64(0) << false;
    QTest::newRow("not ready") << true << false << false << big << false;
    QTest::newRow("not valid") << false << true << false << big << false;
}

void window_parts_test::volume_usable_is() {
    QFETCH(bool, valid);
    QFETCH(bool, ready);
    QFETCH(bool, read_only);
    QFETCH(qint64, bytes);
    QFETCH(bool, usable);
    // The fields are given in order: path, valid, ready, read-only, size.
    QCOMPARE(lumdat::volume_usable_is({"/v", valid, ready, read_only, bytes}),
             usable);
}

// The root always comes first, then the remaining volumes in sorted order. The root is added when
// not given, and repeats are dropped.
void window_parts_test::volumes_set_data() {
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("root first") << QStringList({"/mnt/b", "/", "/mnt/a"})
                                << QStringList({"/", "/mnt/a", "/mnt/b"});
    QTest::newRow("root added")
        << QStringList({"/media/usb"}) << QStringList({"/", "/media/usb"});
    QTest::newRow("twice given") << QStringList({"/", "/home", "/home", "/"})
                                 << QStringList({"/", "/home"});
}

void window_parts_test::volumes_set() {
    QFETCH(QStringList, given);
    QFETCH(QStringList, offered);
    drive_list list;
    list.volumes_set(given);
    QStringList shown;
    // The offered volumes are read back as the list's item texts, top to bottom.
    for (int i = 0; i < list.count(); ++i) shown.append(list.itemText(i));
    QCOMPARE(shown, offered);
}

// A path belongs to the longest volume that contains it at a folder boundary. That is why
// /mnt/usbx falls to the root, though it starts with /mnt/usb.
void window_parts_test::volume_find_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("volume");
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("on root") << "/home/obs"
                             << "/";
    QTest::newRow("mount point") << "/mnt/usb"
                                 << "/mnt/usb";
    QTest::newRow("below mount") << "/mnt/usb/night/1"
                                 << "/mnt/usb";
    QTest::newRow("longest mount") << "/mnt/usb/inner/x"
                                   << "/mnt/usb/inner";
    QTest::newRow("name prefix only") << "/mnt/usbx"
                                      << "/";
}

void window_parts_test::volume_find() {
    QFETCH(QString, path);
    QFETCH(QString, volume);
    drive_list list;
    // The volumes are given unsorted, so the result cannot depend on their order.
    list.volumes_set({"/mnt/usb", "/mnt/usb/inner", "/"});
    QCOMPARE(list.volume_find(path), volume);
    // Following the path must select the same volume that volume_find reported.
    list.volume_follow(path);
    QCOMPARE(list.root(), volume);
}

// In the stopped row, 500,000 pairs make 1,000,000 lines. Stopping right after start() ends the
// run at its first progress call, so the line count is not compared.
void window_parts_test::run_job_outcome_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("pairs");  // example line pairs in the input
    QTest::addColumn<bool>("stop");  // stop_request() right after start()
    QTest::addColumn<quint64>("lines");  // not counted when stopped
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("error");
    QTest::newRow("converted")
        << "in.txt" << 3 << false << quint64(6) << false << "";
    QTest::newRow("stopped at the first progress call")
        << "in.txt" << 500'000 << true << quint64(0) << true << "";
    // %1 stands for the test's folder, filled in below once it is known.
    QTest::newRow("input missing")
        << "missing.txt" << 0 << false << quint64(0) << false
        << "%1/missing.txt: cannot open input: No such file or directory";
}

void window_parts_test::run_job_outcome() {
    QFETCH(QString, input);
    QFETCH(int, pairs);
    QFETCH(bool, stop);
    QFETCH(quint64, lines);
    QFETCH(bool, stopped);
    QFETCH(QString, error);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QByteArray pair =
        "23/07/04 02:14:50 030        -8.12       -9.10     -10.23\r\n"
        "01/03/04 01:00:00 060        -8.123      -9.100      -10.234\r\n";
    // Only rows with pairs get an input; the missing row leaves the folder empty.
    if (pairs > 0) QVERIFY(test::file_write(root.filePath("in.txt"), pair.repeated(pairs)));
    run_request request;
    request.input_path = root.filePath(input).toStdString();
    request.std_path = root.filePath("in.std").toStdString();
    request.vsnet_path = root.filePath("in.vst").toStdString();

    run_job job;
    QSignalSpy finished(&job, &run_job::finish);
    QVERIFY(job.start(request));
    if (stop) job.stop_request();
    // The test expects is_running() to be true right after start(), before the event loop has run,
    // even for the six-line input.
    QVERIFY(job.is_running());
    // wait() spins the event loop, so the finish signal sent from the worker thread is delivered
    // here.
    QVERIFY(finished.wait(60'000));
    QVERIFY(!job.is_running());
    // finish() carries the run_outcome as its first argument, unpacked from the spy's recorded
    // QVariant.
    const auto outcome = finished.at(0).at(0).value<run_outcome>();
    if (!stopped) QCOMPARE(quint64(outcome.lines), lines);
    QCOMPARE(outcome.stopped, stopped);
    // An empty expected error is compared as it stands; otherwise %1 becomes the folder.
    QCOMPARE(outcome.error, error.isEmpty() ? error : error.arg(root.path()));
    // The reports exist only when the whole input converted, and no
    // temporary is left either way.
    QStringList files;
    // Hidden entries are listed too, so any temporary left behind, hidden or not, breaks the match
    // with this sorted list.
    if (pairs > 0) files.append(QStringLiteral("in.txt"));
    if (!stopped && error.isEmpty())
        files.append({QStringLiteral("in.std"), QStringLiteral("in.vst")});
    files.sort();
    QCOMPARE(
        QDir(root.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        files);
}

// A million lines keep the run going long enough for the second start() and the destruction to
// happen while it runs.
void window_parts_test::run_job_one_at_a_time() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QByteArray line =
        "23/07/04 02:14:50 030        -8.12       -9.10     -10.23\r\n";
    QVERIFY(test::file_write(root.filePath("in.txt"), line.repeated(1'000'000)));
    run_request request;
    request.input_path = root.filePath("in.txt").toStdString();
    request.std_path = root.filePath("in.std").toStdString();
    request.vsnet_path = root.filePath("in.vst").toStdString();
    {
        run_job job;
        QSignalSpy finished(&job, &run_job::finish);
        QVERIFY(job.start(request));
        // The second request differs from the first, yet it is still refused while a run goes on.
        request.std_path = root.filePath("other.std").toStdString();
        QVERIFY(!job.start(request));
        // Destroyed while its run goes: it stops the run and waits for it.
    }
    // Only the input is left: the stopped run leaves no in.std, in.vst, other.std or temporary.
    QCOMPARE(QDir(root.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"in.txt"}));
}

}  // namespace lumdat

// QTEST_MAIN supplies main(), which makes the application object and runs the private slots in
// declaration order. The moc output included below is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(lumdat::window_parts_test)
#include "window_parts_test.moc"
