// Tests of the window's runs: OK, the Replace question, the run on its
// thread, and its end by a close or a quit.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "conversion/conversion_run.hpp"
#include "night/run_values.hpp"
#include "qt_files.hpp"
#include "support/run_value_cases.hpp"
#include "support/values_of.hpp"
#include "window/file_list.hpp"
#include "window/folder_browser.hpp"
#include "window/folder_list.hpp"
#include "window/main_window.hpp"
#include "window_fixture.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::file_write;

// The controls a run takes its values from, and OK: disabled during a run.
const char* const run_controls[] = {
    "ok_button",       "comparison_button",
    "check_button",    "reference_magnitude_edit",
    "star_name_edit",  "observer_edit",
    "colour_edit",     "input_path_edit",
    "file_list_view",  "drive_list_view",
    "folder_list_view"};

// Counts the paint events a widget gets.
class paint_counter : public QObject {
public:
    // Installs the counter as an event filter on the widget it is given; the widget is not owned
    // and must outlive the counter, since the destructor reaches it again.
    explicit paint_counter(QWidget* widget) : widget_(widget) {
        widget_->installEventFilter(this);
    }
    // Undoes the install so the widget stops passing its events here once the counter is gone.
    ~paint_counter() override { widget_->removeEventFilter(this); }

    // Paint events seen on the watched widget since construction; starts at zero, and the test
    // reads it directly.
    int count = 0;

protected:
    // Counts only Paint events addressed to the watched widget and returns false for every event,
    // so each one, paint included, still reaches the widget and counting never changes what the
    // window draws.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) ++count;
        return false;
    }

private:
    // Borrowed pointer to the watched widget, set once in the constructor.
    QWidget* widget_;
};

}  // namespace

// Runs from a fresh window in a fresh folder for every test.
class window_run_test : public window_fixture {
    Q_OBJECT

private slots:
    // Each slot ending in _data fills the QtTest table for the slot after it; QtTest runs that
    // slot once per newRow, and QFETCH reads the row's columns by name and type.
    void run_end_to_end_data();
    void run_end_to_end();
    void run_matches_core();
    void run_refused_value_data();
    void run_refused_value();
    void run_refuses_as_every_front_end_data();
    void run_refuses_as_every_front_end();
    void run_focus_data();
    void run_focus();
    void run_window_answers();
    void run_close();
    void run_failure_data();
    void run_failure();
    void typed_names_resolve_data();
    void typed_names_resolve();
    void replace_question_data();
    void replace_question();
    void replace_asked_again_data();
    void replace_asked_again();
    void quit_request_data();
    void quit_request();
    void quit_during_question_data();
    void quit_during_question();
    void quit_same_turn_as_ok();
    void run_end_follows_data();
    void run_end_follows();
    void run_after_close();
};

// Empty text columns mean the box is left as the window started, so the first row checks the
// starting values. Worked example from the rows: magnitude 12 instead of the start turns 8.87 into
// 10.87 and 8.866 into 10.866. The wider number takes one leading space less in the VSNET layout
// ("    8.87Rc" against "   10.87Rc"), so that column stays right-aligned.
void window_run_test::run_end_to_end_data() {
    QTest::addColumn<bool>("check_star");
    QTest::addColumn<QString>("magnitude");
    QTest::addColumn<QString>("star");
    QTest::addColumn<QString>("observer");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QByteArray>("std_report");
    QTest::addColumn<QByteArray>("vsnet_report");
    // Every box at its starting text and the comparison star, as the window opens.
    QTest::newRow("as started")
        << false << ""
        << ""
        << ""
        << ""
        << QByteArray(
               "CASRZ 20040722261505 8.87Rc Abc\r\n"
               "CASRZ 20040229250030 8.866Rc Abc\r\n")
        << QByteArray(
               "CASRZ   20040722.71881    8.87Rc   Abc.VSOLJ\r\n"
               "CASRZ   20040229.66701    8.866Rc   Abc.VSOLJ\r\n");
    // Picks the check star and types every box, so each typed value must reach both reports.
    QTest::newRow("check star, every box typed")
        << true << "11.5"
        << "RZCAS"
        << "Xyz"
        << "V"
        << QByteArray(
               "RZCAS 20040722261505 9.39V Xyz\r\n"
               "RZCAS 20040229250030 9.389V Xyz\r\n")
        << QByteArray(
               "RZCAS   20040722.71881    9.39V   Xyz.VSOLJ\r\n"
               "RZCAS   20040229.66701    9.389V   Xyz.VSOLJ\r\n");
    // Only the magnitude differs from the first row, which isolates its effect on the reported
    // values.
    QTest::newRow("comparison star, other magnitude")
        << false << "12"
        << ""
        << ""
        << ""
        << QByteArray(
               "CASRZ 20040722261505 10.87Rc Abc\r\n"
               "CASRZ 20040229250030 10.866Rc Abc\r\n")
        << QByteArray(
               "CASRZ   20040722.71881   10.87Rc   Abc.VSOLJ\r\n"
               "CASRZ   20040229.66701   10.866Rc   Abc.VSOLJ\r\n");
}

// Drives one whole run as a user would, then checks the end message, both reports, the untouched
// input, the temporaries and the file list.
void window_run_test::run_end_to_end() {
    QFETCH(bool, check_star);
    QFETCH(QString, magnitude);
    QFETCH(QString, star);
    QFETCH(QString, observer);
    QFETCH(QString, colour);
    QFETCH(QByteArray, std_report);
    QFETCH(QByteArray, vsnet_report);
    // The click lands at a fixed point 24 pixels from the button's left edge, halfway down, inside
    // the button's area.
    if (check_star) {
        auto* check_button = control<QRadioButton>("check_button");
        QTest::mouseClick(check_button, Qt::LeftButton, {},
                          QPoint(24, check_button->height() / 2));
    }
    // Only non-empty values are typed, so a box whose row value is empty keeps its starting text.
    const std::pair<const char*, QString> typed[] = {
        {"reference_magnitude_edit", magnitude},
        {"star_name_edit", star},
        {"observer_edit", observer},
        {"colour_edit", colour}};
    for (const auto& [name, value] : typed)
        if (!value.isEmpty()) text_type(name, value);
    file_click(QStringLiteral("lumdat.txt"));

    // The closer is made before OK is pressed so that the message box raised at the run's end is
    // caught.
    box_closer closer;
    ok_press_and_wait(closer);
    // Exactly one box: the folder holds no earlier reports, so no Replace question comes before
    // the end message.
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].title, QStringLiteral("lumdat2std"));
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
    // Success shows no icon; the failure rows of other tests expect Critical, so the icon tells
    // the two apart.
    QCOMPARE(closer.seen[0].icon, QMessageBox::NoIcon);
    QCOMPARE(file_read(path("lumdat.std")), std_report);
    QCOMPARE(file_read(path("lumdat.vst")), vsnet_report);
    // The run reads its input and must leave it byte for byte as it was.
    QCOMPARE(file_read(path("lumdat.txt")), example_input);
    QVERIFY(temporaries_find(root_path_).isEmpty());
    // OK is disabled during a run and must be enabled again once it ends.
    QVERIFY(control<QPushButton>("ok_button")->isEnabled());
    // The reports just written show in the file list.
    QTRY_VERIFY(list_texts(control<file_list>("file_list_view"))
                    .contains(QStringLiteral("lumdat.std")));
    // The QTRY above already waited for the list to refresh, so a plain check is enough for the
    // second report.
    QVERIFY(list_texts(control<file_list>("file_list_view"))
                .contains(QStringLiteral("lumdat.vst")));
}

// Checks that a run started from the window writes the same bytes as conversion_run called
// directly with the equal request.
void window_run_test::run_matches_core() {
    QByteArray input;
    // Varied lines, both layouts, so that each value of the request counts.
    for (int i = 0; i < 500; ++i)
        input += QStringLiteral(
                     "%1/%2/04 %3:%4:%5 %6        -%7.%8      "
                     " -9.%9     -10.%10\r\n")
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                     .arg(i % 24, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg((i * 7) % 60, 2, 10, QLatin1Char('0'))
                     .arg(10 + i % 90, 3, 10, QLatin1Char('0'))
                     .arg(5 + i % 4)
                     .arg(i % 100, 2, 10, QLatin1Char('0'))
                     .arg((i * 3) % 100, 2, 10, QLatin1Char('0'))
                     .arg((i * 11) % 100, 2, 10, QLatin1Char('0'))
                     .toLatin1();
    // Each line comes from the loop index. For example, i = 0 gives "01/01/04 00:00:00 010
    // -5.00       -9.00     -10.00" and i = 1 gives "02/02/04 01:01:07 011        -6.01
    // -9.03     -10.11". The day stays within 01 to 28, so every date exists in every month.
    QVERIFY(file_write(path("varied.txt"), input));
    // Refreshes the browser so the new file shows in the list before file_click looks for it; the
    // test expects refresh to return an empty list.
    QVERIFY(control<folder_browser>("folder_browser")->refresh().isEmpty());

    // As a user would: pick the file, type the magnitude, pick the check
    // star, press OK.
    file_click(QStringLiteral("varied.txt"));
    // The same magnitude is given to the core request below, so both paths see one value.
    text_type("reference_magnitude_edit", QStringLiteral("11.07"));
    // The check star in the window matches reference_is_comparison = false in the request.
    auto* check_button = control<QRadioButton>("check_button");
    QTest::mouseClick(check_button, Qt::LeftButton, {},
                      QPoint(24, check_button->height() / 2));
    box_closer closer;
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));

    // The core request writes to core.std and core.vst, so it does not overwrite the window's
    // varied.std and varied.vst that it is compared with.
    run_request request;
    request.input_path = path("varied.txt").toStdString();
    request.std_path = path("core.std").toStdString();
    request.vsnet_path = path("core.vst").toStdString();
    request.reference_is_comparison = false;
    request.reference = test::reference_of("11.07");
    // 500 lines in, 500 lines converted: no line was skipped.
    QCOMPARE(conversion_run(request).lines, std::uint64_t(500));
    const QByteArray core_std = file_read(path("core.std"));
    // One report line per input line.
    QCOMPARE(core_std.count('\n'), 500);
    // The window's reports must equal the core's byte for byte.
    QCOMPARE(file_read(path("varied.std")), core_std);
    QCOMPARE(file_read(path("varied.vst")), file_read(path("core.vst")));
}

// The first three rows fail to parse as a number; 2000000 parses but is refused for its size, with
// other words.
void window_run_test::run_refused_value_data() {
    QTest::addColumn<QString>("magnitude");
    QTest::addColumn<QString>("message");
    QTest::newRow("decimal comma")
        << "11,07"
        << "reference magnitude \"11,07\" is not a number";
    QTest::newRow("empty") << ""
                           << "reference magnitude \"\" is not a number";
    QTest::newRow("letters") << "abc"
                             << "reference magnitude \"abc\" is not a number";
    QTest::newRow("too large")
        << "2000000"
        << "reference magnitude \"2000000\" is out of range";
}

// Uses a plain click, not ok_press_and_wait: the refusal box must already have been seen when the
// click returns, because the size is checked straight after it.
void window_run_test::run_refused_value() {
    QFETCH(QString, magnitude);
    QFETCH(QString, message);
    file_click(QStringLiteral("lumdat.txt"));
    text_type("reference_magnitude_edit", magnitude);
    box_closer closer;
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].title, QStringLiteral("lumdat2std"));
    QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(closer.seen[0].text, message);
    // A refused value starts no run.
    QVERIFY(!form_->is_running());
    QVERIFY(control<QPushButton>("ok_button")->isEnabled());
    // Gives any stray run time to write before the checks below that no report exists.
    QTest::qWait(50);
    QVERIFY(!QFile::exists(path("lumdat.std")));
    QVERIFY(!QFile::exists(path("lumdat.vst")));
    QVERIFY(temporaries_find(root_path_).isEmpty());
    // The refused text stays in the box for the user to correct.
    QCOMPARE(text("reference_magnitude_edit")->text(), magnitude);
}

// The values of the table every front end is run with, those the window has
// boxes for: refused as the core's reader refuses them, in its words, or
// converted.
void window_run_test::run_refuses_as_every_front_end_data() {
    // Stores each case's index in the shared table, not the case itself; the test slot looks it up
    // again, so run_value_cases() must return the same vector on each call. Only cases marked
    // in_window get a row.
    QTest::addColumn<int>("row");
    const std::vector<test::run_value_case>& cases = test::run_value_cases();
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].in_window) QTest::newRow(cases[i].name) << static_cast<int>(i);
}

// First checks the core reader's verdict against the table, so an error in the table fails before
// the window is involved. Then it types the same magnitude into the window and expects the same
// outcome.
void window_run_test::run_refuses_as_every_front_end() {
    QFETCH(int, row);
    const test::run_value_case& c = test::run_value_cases()[static_cast<std::size_t>(row)];
    run_texts texts;
    c.fill(texts);
    // The texts are read with one input and unused values ignored.
    const input_traits input;
    const run_values read = run_values_read(texts, unused_values::ignore, {&input, 1});
    QVERIFY(test::refusal_kinds(read.unmet) == c.unmet);
    QVERIFY(test::refusal_kinds(read.refused) == c.refused);
    file_click(QStringLiteral("lumdat.txt"));
    // Only the reference magnitude is typed into the window; the other values keep the window's
    // starting texts.
    text_type("reference_magnitude_edit", QString::fromStdString(texts.reference_magnitude.value()));
    box_closer closer;
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    // An accepted value runs to the end and writes the report.
    if (!read.is_refused()) {
        QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
        QVERIFY(QFile::exists(path("lumdat.std")));
        return;
    }
    // A refused value must be shown in the words failure_words gives for the first refusal, the
    // same wording every front end uses.
    QCOMPARE(closer.seen[0].text, QString::fromStdString(failure_words(read.refused.front())));
    QVERIFY(!QFile::exists(path("lumdat.std")));
}

// Three ends of a run, a success, a read failure and a refused value, after each of which the
// focus must be back on OK. The placeholders are filled by message_expand.
void window_run_test::run_focus_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("magnitude");
    QTest::addColumn<QString>("message");
    QTest::newRow("converted") << "lumdat.txt"
                               << "10.0"
                               << "end of procedure";
    QTest::newRow("failed") << "bad.txt"
                            << "10.0"
                            << "%1/bad.txt, line 2: %2";
    QTest::newRow("value refused")
        << "lumdat.txt"
        << "11,07"
        << "reference magnitude \"11,07\" is not a number";
}

void window_run_test::run_focus() {
    QFETCH(QString, file);
    QFETCH(QString, magnitude);
    QFETCH(QString, message);
    // The bad file's second line has month 00.
    QVERIFY(file_write(path("bad.txt"),
                       line_two_decimals + "\r\n01/00/04 01:00:00 060\r\n"));
    QVERIFY(control<folder_browser>("folder_browser")->refresh().isEmpty());
    file_click(file);
    text_type("reference_magnitude_edit", magnitude);
    // Text selected in a box before OK: none must be left after.
    text("star_name_edit")->selectAll();
    QVERIFY(text("star_name_edit")->hasSelectedText());

    box_closer closer;
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, message_expand(message));
    // The window's focus: OK has it whenever the window is active.
    QTRY_COMPARE(form_->focusWidget(),
                 static_cast<QWidget*>(control<QPushButton>("ok_button")));
    for (QLineEdit* edit : form_->findChildren<QLineEdit*>())
        QVERIFY2(!edit->hasSelectedText(), qPrintable(edit->objectName()));
}

// Shows that a run does not block the window: the event loop turns, controls are locked, a second
// OK and a drop do nothing, and painting goes on.
void window_run_test::run_window_answers() {
    long_input_write(QStringLiteral("long.txt"));
    file_click(QStringLiteral("long.txt"));
    auto* ok = control<QPushButton>("ok_button");

    box_closer closer;
    // A plain click returns while the run goes on; is_running is already true on return.
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(form_->is_running());
    // The run goes on its own thread: the event loop keeps turning.
    int ticks = 0;
    // Ticks every 5 ms; ten ticks show the event loop turned for about 50 ms during the run. The
    // other condition ends the wait early if the run finishes, and the next check then reports
    // that the input was too short, instead of the test hanging.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(5);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 10 || !form_->is_running(), 5'000);
    QVERIFY2(form_->is_running(), "the run ended before the test looked");
    // Every control the run takes values from, and OK, stays disabled while it runs.
    for (const char* name : run_controls)
        QVERIFY2(!control<QWidget>(name)->isEnabled(), name);
    // The report path boxes stay enabled during a run.
    for (const char* name : {"std_path_edit", "vsnet_path_edit"})
        QVERIFY2(control<QWidget>(name)->isEnabled(), name);
    // OK had the focus: it went to no report box, which would have
    // selected its text.
    for (QLineEdit* edit : form_->findChildren<QLineEdit*>())
        QVERIFY2(!edit->hasSelectedText(), qPrintable(edit->objectName()));
    // A second press, or a drop, starts or changes nothing.
    QSignalSpy ended(form_.get(), &main_window::run_end);
    form_->ok_click();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path("night1"))});
    // A drag carrying a local path is offered during the run and must be refused, leaving the
    // input box as it was.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    QVERIFY(!enter.isAccepted());
    QCOMPARE(text("input_path_edit")->text(), path("long.txt"));
    // The window paints while the run goes.
    paint_counter painted(form_.get());
    form_->update();
    QTRY_VERIFY(painted.count > 0);
    QVERIFY(form_->is_running());

    // Waits up to long_run_timeout_ms for the end message of the long run.
    QTRY_VERIFY_WITH_TIMEOUT(closer.seen.size() == 1, long_run_timeout_ms);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
    QVERIFY(!form_->is_running());
    for (const char* name : run_controls)
        QVERIFY2(control<QWidget>(name)->isEnabled(), name);
    const QByteArray std_report = file_read(path("long.std"));
    // Each input pair gives two report lines, so with 3 pairs the report would have 6 lines.
    QCOMPARE(std_report.count('\n'), 2 * qsizetype(long_input_pairs));
    // The first two lines and the last line equal those of lumdat.txt's report, so the long input
    // repeats those lines.
    QVERIFY(
        std_report.startsWith("CASRZ 20040722261505 8.87Rc Abc\r\n"
                              "CASRZ 20040229250030 8.866Rc Abc\r\n"));
    QVERIFY(std_report.endsWith("CASRZ 20040229250030 8.866Rc Abc\r\n"));
}

// Closing during a run: the close is refused at first, the run stops, the window then hides, and
// the earlier reports stay.
void window_run_test::run_close() {
    long_input_write(QStringLiteral("long.txt"));
    const QByteArray earlier_std = "earlier std report\r\n";
    const QByteArray earlier_vsnet = "earlier vsnet report\r\n";
    // Reports already there make the window ask the Replace question before it runs; the closer
    // answers Replace.
    QVERIFY(file_write(path("long.std"), earlier_std));
    QVERIFY(file_write(path("long.vst"), earlier_vsnet));
    file_click(QStringLiteral("long.txt"));

    box_closer closer(QStringLiteral("Replace"));
    QSignalSpy ended(form_.get(), &main_window::run_end);
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    // The question box is the only one seen so far.
    QCOMPARE(closer.seen.size(), 1);
    // Under way: both reports are being written.
    QTRY_COMPARE(unnamed_files_count(root_path_), 2);
    QVERIFY(form_->is_running());
    // close() returns false while running; the window hides only after the run has stopped.
    QVERIFY(!form_->close());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->isVisible(), 10'000);
    QCOMPARE(ended.size(), 1);
    QVERIFY(!form_->is_running());
    // No end message after a stopped run: still only the question.
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(temporaries_find(root_path_), QStringList());
    // A stopped run leaves the earlier reports exactly as they were.
    QCOMPARE(file_read(path("long.std")), earlier_std);
    QCOMPARE(file_read(path("long.vst")), earlier_vsnet);
}

// typed_input is typed into the input box, with "(empty)" meaning clear it, since an empty cell
// means type nothing; clicked picks a file in the list.
void window_run_test::run_failure_data() {
    QTest::addColumn<QString>("typed_input");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("message");
    QTest::newRow("input missing")
        << "missing.txt"
        << ""
        << "%1/missing.txt: cannot open input: No such file or directory";
    QTest::newRow("month outside the table") << ""
                                             << "bad.txt"
                                             << "%1/bad.txt, line 2: %2";
    QTest::newRow("input is a folder")
        << "sub"
        << ""
        << "%1/sub: cannot read input: Is a directory";
    // A name ending in a slash is refused with the same words as an empty box.
    QTest::newRow("input names a folder only") << "sub/"
                                               << ""
                                               << "no input file given";
    QTest::newRow("input empty") << "(empty)"
                                 << ""
                                 << "no input file given";
}

void window_run_test::run_failure() {
    QFETCH(QString, typed_input);
    QFETCH(QString, clicked);
    QFETCH(QString, message);
    QVERIFY(file_write(path("bad.txt"), line_two_decimals +
                                            "\r\n01/00/04 01:00:00 060\r\n" +
                                            line_three_decimals + "\r\n"));
    QVERIFY(control<folder_browser>("folder_browser")->refresh().isEmpty());
    if (!typed_input.isEmpty())
        text_type("input_path_edit", typed_input == QLatin1String("(empty)")
                                         ? QString()
                                         : typed_input);
    if (!clicked.isEmpty()) file_click(clicked);
    auto* ok = control<QPushButton>("ok_button");

    box_closer closer;
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].title, QStringLiteral("lumdat2std"));
    QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(closer.seen[0].text, message_expand(message));
    QVERIFY(form_->isVisible());
    QVERIFY(ok->isEnabled());
    // A failed run leaves no report for the bad input or the folder.
    QVERIFY(!QFile::exists(path("bad.std")));
    QVERIFY(!QFile::exists(path("sub.std")));
    QVERIFY(temporaries_find(root_path_).isEmpty());

    // Still usable: the next run goes through.
    file_click(QStringLiteral("lumdat.txt"));
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 2);
    QCOMPARE(closer.seen[1].text, QStringLiteral("end of procedure"));
    QCOMPARE(file_read(path("lumdat.std")).left(6), QByteArray("CASRZ "));
}

// Relative names are typed with the lists on sub; the lines column tells which same-named input
// was read.
void window_run_test::typed_names_resolve_data() {
    QTest::addColumn<QString>("typed");  // %1: the test's folder
    QTest::addColumn<QString>("std_box");
    QTest::addColumn<QString>("std_report");  // written, from the test's folder
    QTest::addColumn<int>("lines");           // in the report
    QTest::addColumn<QString>("message");
    // In the rows below, the std box keeps every suffix but the last: "%1/a.b.txt" gives
    // "%1/a.b.std", and "../night1", which has no suffix, gives "../night1.std".
    QTest::newRow("name in the folder shown")
        << "lumdat.txt"
        << "lumdat.std"
        << "sub/lumdat.std" << 1 << "end of procedure";
    QTest::newRow("path below the folder shown")
        << "inner/n.txt"
        << "inner/n.std"
        << "sub/inner/n.std" << 3 << "end of procedure";
    QTest::newRow("path above the folder shown")
        << "../night1"
        << "../night1.std"
        << "night1.std" << 2 << "end of procedure";
    QTest::newRow("absolute path")
        << "%1/a.b.txt"
        << "%1/a.b.std"
        << "a.b.std" << 2 << "end of procedure";
    // A folder typed by name writes nothing and gives the folder's read error.
    QTest::newRow("folder in the folder shown")
        << "inner"
        << ""
        << "" << 0 << "%1/sub/inner: cannot read input: Is a directory";
}

// With the lists on sub, a relative name typed is taken in sub, not in the
// program's working folder, which holds files of the same names.
void window_run_test::typed_names_resolve() {
    QFETCH(QString, typed);
    QFETCH(QString, std_box);
    QFETCH(QString, std_report);
    QFETCH(int, lines);
    QFETCH(QString, message);
    // Files of the same names are made in sub and in the root with different line counts:
    // sub/lumdat.txt has 1 line against the root's 2, and sub/inner/n.txt has 3 lines against 2
    // for inner/n.txt. The count in the report shows which one was read.
    QVERIFY(QDir(root_path_).mkpath(QStringLiteral("sub/inner")));
    QVERIFY(QDir(root_path_).mkpath(QStringLiteral("inner")));
    QVERIFY(file_write(path("sub/lumdat.txt"), line_two_decimals + "\r\n"));
    QVERIFY(file_write(path("sub/inner/n.txt"),
                       example_input + line_two_decimals + "\r\n"));
    QVERIFY(file_write(path("inner/n.txt"), example_input));
    folder_open(path("sub"), false);
    QCOMPARE(control<folder_list>("folder_list_view")->path(), path("sub"));
    // The working folder stays the root, so a name resolved against it instead of sub would read
    // the root's files.
    QCOMPARE(QDir::currentPath(), root_path_);

    text_type("input_path_edit", message_expand(typed));
    // The std box is filled from the typed name as soon as it is typed.
    QCOMPARE(text("std_path_edit")->text(), message_expand(std_box));
    box_closer closer;
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, message_expand(message));
    // The one report written is the one named, made from the input named.
    QStringList written;
    // Collects every .std file under the root, at any depth, to check that exactly the one named
    // was written.
    QDirIterator walk(root_path_, {QStringLiteral("*.std")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        written.append(QDir(root_path_).relativeFilePath(walk.next()));
    QCOMPARE(written, std_report.isEmpty() ? QStringList()
                                           : QStringList({std_report}));
    // The line count shows the report came from the file in sub and not from its namesake.
    if (!std_report.isEmpty())
        QCOMPARE(file_read(path(std_report)).count('\n'), lines);
}

// An empty answer presses Esc. The question's wording follows the count: "them" for two reports,
// "it" for one.
void window_run_test::replace_question_data() {
    QTest::addColumn<QStringList>("earlier");  // reports there before
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");  // empty: none asked
    const QStringList both = {"lumdat.std", "lumdat.vst"};
    const QString both_asked =
        "lumdat.std and lumdat.vst already exist. Replace them?";
    QTest::newRow("both there, Cancel") << both << "Cancel" << both_asked;
    QTest::newRow("both there, Esc") << both << "" << both_asked;
    QTest::newRow("both there, Replace") << both << "Replace" << both_asked;
    QTest::newRow("std report there, Replace")
        << QStringList({"lumdat.std"}) << "Replace"
        << "lumdat.std already exists. Replace it?";
    QTest::newRow("vsnet report there, Cancel")
        << QStringList({"lumdat.vst"}) << "Cancel"
        << "lumdat.vst already exists. Replace it?";
    QTest::newRow("neither there") << QStringList() << "" << "";
}

// Reports this window did not write are replaced only when the user says
// so; Cancel leaves every file as it was and writes none.
void window_run_test::replace_question() {
    QFETCH(QStringList, earlier);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    const QByteArray earlier_bytes = "earlier report\r\n";
    for (const QString& name : earlier)
        QVERIFY(file_write(path(name), earlier_bytes));
    // Every file, hidden ones included, is listed before the run, so a Cancel is shown to write
    // nothing at all.
    const QStringList before =
        QDir(root_path_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    file_click(QStringLiteral("lumdat.txt"));

    box_closer closer(answer);
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    // The boxes expected are the question if asked plus the end message if the run goes. For
    // example, "both there, Cancel" gives 1 + 0 = 1, "both there, Replace" gives 1 + 1 = 2, and
    // "neither there" gives 0 + 1 = 1.
    const bool replaces = question.isEmpty() || answer == "Replace";
    const qsizetype boxes = (question.isEmpty() ? 0 : 1) + (replaces ? 1 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(closer.seen.size(), boxes, 10'000);
    QTRY_VERIFY(!form_->is_running());
    // Waits again and recounts, so that a late extra box would fail the test.
    QTest::qWait(30);
    QCOMPARE(closer.seen.size(), boxes);
    if (!question.isEmpty()) {
        const box_seen& asked = closer.seen[0];
        QCOMPARE(asked.title, QStringLiteral("lumdat2std"));
        QCOMPARE(asked.text, question);
        QCOMPARE(asked.icon, QMessageBox::Question);
        // The buttons are sorted before comparing, as QMessageBox orders them by platform style.
        QStringList buttons = asked.buttons;
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Cancel", "Replace"}));
        // Cancel is the default, so Enter replaces nothing.
        QCOMPARE(asked.default_button, QStringLiteral("Cancel"));
    }
    if (replaces) {
        QCOMPARE(closer.seen.last().text, QStringLiteral("end of procedure"));
        QCOMPARE(file_read(path("lumdat.std")).left(6), QByteArray("CASRZ "));
        QCOMPARE(file_read(path("lumdat.vst")).left(6), QByteArray("CASRZ "));
    } else {
        // Not replacing: earlier reports keep their bytes and the folder's file list is unchanged.
        for (const QString& name : earlier)
            QCOMPARE(file_read(path(name)), earlier_bytes);
        QCOMPARE(
            QDir(root_path_).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            before);
    }
    QVERIFY(temporaries_find(root_path_).isEmpty());
    QTRY_COMPARE(form_->focusWidget(),
                 static_cast<QWidget*>(control<QPushButton>("ok_button")));
}

// What happens between a first run from lumdat.txt and the next.
enum class between_runs { value_change, typed_name, report_rewrite, other_input };

// Only reports this window wrote from lumdat.txt, and unchanged since, go unasked.
void window_run_test::replace_asked_again_data() {
    QTest::addColumn<int>("between");
    QTest::addColumn<QString>("question");  // empty: none asked
    QTest::newRow("same night, value changed")
        << int(between_runs::value_change) << "";
    QTest::newRow("same night, its name typed")
        << int(between_runs::typed_name) << "";
    QTest::newRow("report rewritten by another program")
        << int(between_runs::report_rewrite)
        << "lumdat.std already exists. Replace it?";
    QTest::newRow("other input, same report names")
        << int(between_runs::other_input)
        << "lumdat.std and lumdat.vst already exist. Replace them?";
}

// The window does not ask about reports it wrote itself from the same
// input, however the input is named again; it asks about any other.
void window_run_test::replace_asked_again() {
    // The closer answers Cancel to any question, so a question asked before the second run stops
    // it.
    QFETCH(int, between);
    QFETCH(QString, question);
    file_click(QStringLiteral("lumdat.txt"));
    box_closer closer(QStringLiteral("Cancel"));
    ok_press_and_wait(closer);
    // The first run asks nothing, since no report was there before it.
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
    const QByteArray first_std = file_read(path("lumdat.std"));

    switch (between_runs(between)) {
        case between_runs::value_change:
            // A new magnitude on the same input rewrites the reports unasked. Like the 12 row's
            // 10.87, 11.0 gives 9.87 on the first line.
            text_type("reference_magnitude_edit", QStringLiteral("11.0"));
            break;
        case between_runs::typed_name:
            text_type("input_path_edit", QStringLiteral("lumdat.txt"));
            break;
        case between_runs::report_rewrite:
            // Rewritten outside the window, the report is treated as not its own.
            QVERIFY(file_write(path("lumdat.std"), "edited by hand\r\n"));
            break;
        case between_runs::other_input:
            // The input lumdat has no suffix, so its reports are also named lumdat.std and
            // lumdat.vst and clash with the first run's.
            QVERIFY(file_write(path("lumdat"), example_input));
            text_type("input_path_edit", QStringLiteral("lumdat"));
            break;
    }
    // Read before the second OK so the cancelled branch can show nothing changed.
    const QByteArray std_before = file_read(path("lumdat.std"));
    const QByteArray vsnet_before = file_read(path("lumdat.vst"));
    ok_press_and_wait(closer);
    // Two boxes: the first end message, then either the second end message or the cancelled
    // question.
    QCOMPARE(closer.seen.size(), 2);
    if (question.isEmpty()) {
        QCOMPARE(closer.seen[1].text, QStringLiteral("end of procedure"));
        // The first 32 bytes are the first report line up to its \r.
        if (between_runs(between) == between_runs::value_change)
            QCOMPARE(file_read(path("lumdat.std")).left(32),
                     QByteArray("CASRZ 20040722261505 9.87Rc Abc\r"));
        else
            QCOMPARE(file_read(path("lumdat.std")), first_std);
    } else {
        // Asked, and cancelled: nothing changed.
        QCOMPARE(closer.seen[1].text, question);
        QCOMPARE(file_read(path("lumdat.std")), std_before);
        QCOMPARE(file_read(path("lumdat.vst")), vsnet_before);
    }
}

void window_run_test::quit_request_data() {
    QTest::addColumn<bool>("running");
    QTest::newRow("no run") << false;
    QTest::newRow("during a run") << true;
}

// Asked to end (by a signal), the window lets the program end at once, or
// once its run has stopped and removed its temporaries.
void window_run_test::quit_request() {
    // The closer answers Replace; the question comes only in the running case, where earlier
    // reports are written.
    QFETCH(bool, running);
    const QByteArray earlier_std = "earlier std report\r\n";
    const QByteArray earlier_vsnet = "earlier vsnet report\r\n";
    box_closer closer(QStringLiteral("Replace"));
    if (running) {
        long_input_write(QStringLiteral("long.txt"));
        QVERIFY(file_write(path("long.std"), earlier_std));
        QVERIFY(file_write(path("long.vst"), earlier_vsnet));
        file_click(QStringLiteral("long.txt"));
        QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
        // Both temporaries exist, so the run is under way when the quit comes.
        QTRY_COMPARE(unnamed_files_count(root_path_), 2);
        QVERIFY(form_->is_running());
    }
    QSignalSpy ready(form_.get(), &main_window::quit_ready);
    form_->quit_request();
    if (running) {
        // During a run quit_ready is not emitted from within quit_request; it comes once the run
        // has stopped.
        QCOMPARE(ready.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 10'000);
        QVERIFY(!form_->is_running());
        QCOMPARE(temporaries_find(root_path_), QStringList());
        QCOMPARE(file_read(path("long.std")), earlier_std);
        QCOMPARE(file_read(path("long.vst")), earlier_vsnet);
    }
    // Without a run, quit_ready was emitted during quit_request itself, as no wait came between.
    QCOMPARE(ready.size(), 1);
    // No "end of procedure": only the question before the run, if any.
    QTest::qWait(30);
    QCOMPARE(closer.seen.size(), running ? 1 : 0);
}

void window_run_test::quit_during_question_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("Replace") << "Replace";
    QTest::newRow("Cancel") << "Cancel";
}

// A quit that comes while the Replace question is open is final: whatever
// the answer, no run starts.
void window_run_test::quit_during_question() {
    // The quit comes while the Replace question is open; whatever the answer, no run may start.
    QFETCH(QString, answer);
    const QByteArray earlier_std = "earlier std report\r\n";
    QVERIFY(file_write(path("lumdat.std"), earlier_std));
    file_click(QStringLiteral("lumdat.txt"));
    QSignalSpy ready(form_.get(), &main_window::quit_ready);
    QSignalSpy ended(form_.get(), &main_window::run_end);
    // The quit, then the user's answer, while the question is open.
    QString asked;
    // The click below opens the modal question and returns only once it is closed, so this timer
    // works inside that box's event loop. Each tick does nothing until a visible message box is
    // active, then records its text, asks to quit, and presses the button with the row's answer;
    // '&' is removed first as it marks a mnemonic.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto* box =
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        asked = box->text();
        form_->quit_request();
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove(QLatin1Char('&')) == answer)
                button->click();
    });
    answerer.start(10);
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    answerer.stop();
    // Only lumdat.std was there, so the singular wording is asked.
    QCOMPARE(asked, QStringLiteral("lumdat.std already exists. Replace it?"));
    QCOMPARE(ready.size(), 1);
    QVERIFY(!form_->is_running());
    QTest::qWait(50);
    // No run_end: even Replace started no run after the quit.
    QCOMPARE(ended.size(), 0);
    QCOMPARE(file_read(path("lumdat.std")), earlier_std);
    // No run, so no vsnet report was made.
    QVERIFY(!QFile::exists(path("lumdat.vst")));
    QVERIFY(temporaries_find(root_path_).isEmpty());
}

// A quit and an OK handled in the same turn of the event loop, the quit
// first: no run starts after the quit was decided.
void window_run_test::quit_same_turn_as_ok() {
    file_click(QStringLiteral("lumdat.txt"));
    QSignalSpy ready(form_.get(), &main_window::quit_ready);
    QSignalSpy ended(form_.get(), &main_window::run_end);
    box_closer closer;
    // Both calls are queued in this order and handled in the same turn of the event loop, the quit
    // first.
    QMetaObject::invokeMethod(form_.get(), &main_window::quit_request,
                              Qt::QueuedConnection);
    QMetaObject::invokeMethod(form_.get(), &main_window::ok_click,
                              Qt::QueuedConnection);
    QTRY_COMPARE(ready.size(), 1);
    QTest::qWait(50);
    QVERIFY(!form_->is_running());
    QCOMPARE(ended.size(), 0);
    // No box at all: no question, since no report was there before, and no end message.
    QCOMPARE(closer.seen.size(), 0);
    QVERIFY(!QFile::exists(path("lumdat.std")));
    QVERIFY(!QFile::exists(path("lumdat.vst")));
}

void window_run_test::run_end_follows_data() {
    // Each character of asked is one request during the run: c a close, q a quit.
    QTest::addColumn<QString>("asked");  // during the run: c a close, q a quit
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("quits");
    QTest::newRow("close twice") << "cc" << true << false;
    QTest::newRow("close, then a quit") << "cq" << false << true;
    QTest::newRow("quit, then a close") << "qc" << false << true;
}

// What a close and a quit asked during a run lead to once it has stopped:
// a quit wins over a close, whichever came first; neither shows a message.
void window_run_test::run_end_follows() {
    QFETCH(QString, asked);
    QFETCH(bool, closes);
    QFETCH(bool, quits);
    long_input_write(QStringLiteral("long.txt"));
    file_click(QStringLiteral("long.txt"));
    QSignalSpy ready(form_.get(), &main_window::quit_ready);
    QSignalSpy ended(form_.get(), &main_window::run_end);
    box_closer closer;
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    QVERIFY(form_->is_running());
    // The requests are made in the row's order while the run still goes; each close is refused at
    // once.
    for (const QChar step : asked) {
        if (step == QLatin1Char('c'))
            QVERIFY(!form_->close());
        else
            form_->quit_request();
    }
    // Neither request ends the program while the run still goes.
    QCOMPARE(ready.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10'000);
    // "cc" hides the window; in "cq" and "qc" the quit wins, so the window stays visible and
    // quit_ready is emitted instead.
    QTRY_COMPARE(form_->isVisible(), !closes);
    QCOMPARE(ready.size(), quits ? 1 : 0);
    QTest::qWait(30);
    QCOMPARE(closer.seen.size(), 0);
    // No earlier report and a stopped run: long.std does not exist.
    QVERIFY(!QFile::exists(path("long.std")));
    QCOMPARE(temporaries_find(root_path_), QStringList());
}

// A window closed during a run closes once: shown again, its next run ends
// as any other, with its message, and the window stays.
void window_run_test::run_after_close() {
    // A close during a run applies once: after the window is shown again, the next run's end
    // neither hides it nor loses its message.
    long_input_write(QStringLiteral("long.txt"));
    file_click(QStringLiteral("long.txt"));
    box_closer closer;
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    QVERIFY(form_->is_running());
    QVERIFY(!form_->close());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->isVisible(), 10'000);

    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    file_click(QStringLiteral("lumdat.txt"));
    // The stopped run showed no box, so the new run's end message is the first seen.
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
    QTest::qWait(30);
    // After the wait the window is still shown: the earlier close was not carried over to this
    // run's end.
    QVERIFY(form_->isVisible());
}

}  // namespace lumdat

// QTEST_MAIN makes the application object and runs every private slot; the moc include after it is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(lumdat::window_run_test)
#include "run_test.moc"
