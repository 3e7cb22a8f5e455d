// Tests of the main window: its controls, file picking and runs, driven
// through the controls as a user would.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "conversion_error.hpp"
#include "conversion_run.hpp"
#include "drive_list.hpp"
#include "file_list.hpp"
#include "folder_list.hpp"
#include "main_window.hpp"
#include "proc_fds.hpp"
#include "qt_files.hpp"
#include "reference_magnitude.hpp"
#include "values_of.hpp"

namespace lumdat {
namespace {

// The two example input lines.
const QByteArray line_two_decimals =
    "23/07/04 02:14:50 030        -8.12       -9.10     -10.23";
// Its three values carry three decimals where the first line's carry two; the expected reports
// keep each line's own precision, 8.87 against 8.866.
const QByteArray line_three_decimals =
    "01/03/04 01:00:00 060        -8.123      -9.100      -10.234";
// Each line ends in CR LF, so an input converts to two report lines. init writes this same content
// to every fixture file, so any of them converts.
const QByteArray example_input =
    line_two_decimals + "\r\n" + line_three_decimals + "\r\n";

// Pairs of example lines in an input long enough that a run is still going
// when the test acts on it: 3 million lines, well over a second here.
constexpr int long_input_pairs = 1'500'000;
// How long a test waits for a run on the long input to end.
constexpr int long_run_timeout_ms = 120'000;

// What a message box showed.
struct box_seen {
    // Each field is read from the box when a poll finds it open, before any button is clicked.
    QString title;
    QString text;
    // Lets tests tell a success (NoIcon) from a refusal or failure (Critical), a folder warning
    // (Warning) and the replace question (Question).
    QMessageBox::Icon icon;
    QStringList buttons;  // left to right
    // The caption of the button marked default, with its & removed; left empty when no button is
    // the default.
    QString default_button;
};

// Closes every message box that comes up, by the button captioned `answer`
// where it has one, else by its OK button, else as Esc would; notes what it
// showed. Polls, since a modal box holds the caller inside its exec().
class box_closer : public QObject {
public:
    // Polling starts here, every 10 ms, but the timer only fires while an event loop turns: inside
    // a box's exec() or a QTRY wait. Build the closer before the action that brings a box up.
    explicit box_closer(QString answer = {}) : answer_(std::move(answer)) {
        // The timer is a member, so polling stops when the closer goes out of scope at the end of
        // its test.
        connect(&timer_, &QTimer::timeout, this, &box_closer::poll);
        timer_.start(10);
    }

    // One entry per box closed, in the order they came up. Tests compare its size before and after
    // an action to count the boxes that action brought up.
    QList<box_seen> seen;

private:
    void poll() {
        // qobject_cast yields null for a modal widget that is not a QMessageBox, so such a widget
        // is left alone.
        auto* box =
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box already made but not yet on screen is skipped; the next poll takes it.
        if (!box || !box->isVisible()) return;
        QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        // findChildren follows no on-screen order, so buttons are sorted by x to give the
        // left-to-right list that box_seen::buttons promises.
        std::sort(buttons.begin(), buttons.end(),
                  [](const QPushButton* a, const QPushButton* b) {
                      return a->x() < b->x();
                  });
        // Title, text and icon are read here; the buttons and the default are added in the loop
        // below.
        box_seen shown{box->windowTitle(), box->text(), box->icon(), {}, {}};
        // OK is the fallback choice and is null where the box has no OK; a caption equal to
        // answer_ overrides it in the loop.
        QAbstractButton* chosen = box->button(QMessageBox::Ok);
        for (QPushButton* button : buttons) {
            // Stripping & turns a caption such as "&Replace" into "Replace", so tests can give
            // answers as plain words.
            const QString caption = button->text().remove(QLatin1Char('&'));
            shown.buttons.append(caption);
            if (button->isDefault()) shown.default_button = caption;
            if (caption == answer_) chosen = button;
        }
        seen.append(shown);
        // When neither the answer nor OK matched, reject() closes the box with its Esc result; the
        // "both there, Esc" row of replace_question relies on this.
        if (chosen)
            chosen->click();
        else
            box->reject();
    }

    // The caption to click, compared with each caption after its & is removed.
    QString answer_;
    // Owned by the closer, so it stops when the closer is destroyed.
    QTimer timer_;
};

using test::file_read;
using test::file_write;

// The run's temporaries left in `folder`.
QStringList temporaries_find(const QString& folder) {
    // A temporary's name begins with a dot, so QDir lists it only when QDir::Hidden is passed. The
    // list must be empty after each run, whether the run ended, failed, was refused or was
    // stopped.
    return QDir(folder).entryList({QStringLiteral(".*.tmp-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// The number of unnamed files this process has open in `folder`: a run's
// reports until they land.
int unnamed_files_count(const QString& folder) {
    // QFile::encodeName yields the folder as the file system's bytes, so the count matches paths
    // as the process has them open. run_close and quit_request wait until this reaches 2, both
    // reports open.
    return test::unnamed_files_count(::getpid(), QFile::encodeName(folder).toStdString());
}

// The texts a list widget shows, top to bottom.
QStringList list_texts(const QListWidget* list) {
    QStringList texts;
    // Row order is the view's order, so sorting and filtering can be compared as whole lists.
    for (int i = 0; i < list->count(); ++i) texts.append(list->item(i)->text());
    return texts;
}

// One control as the window must show it at 96 dpi.
struct control_row {
    // The object name the window gives the control, also used as the data row's tag.
    const char* name;
    // The exact class name from the meta-object, so a subclass shows as its own name, such as
    // lumdat::file_list.
    const char* kind;
    const char* text;
    // Geometry in the window's own coordinates, since every control is a direct child of the
    // window.
    QRect pixels;
    // Left empty for controls where it is not compared; controls() checks it only on labels and
    // line edits.
    Qt::Alignment alignment;  // horizontal, for labels and boxes
    bool read_only;
    // Only the order of these values counts. tab_order drops the labels, and the rest sorted give
    // comparison 0, check 1, magnitude 2, drive 4, folder 5, file 6, input 7, std 8, vsnet 12, OK
    // 13, observer 14, star name 16, colour 19.
    int tab;
};

// Short names that keep the table rows narrow.
constexpr Qt::Alignment left = Qt::AlignLeft;
constexpr Qt::Alignment right = Qt::AlignRight;

// clang-format off
const control_row control_rows[] = {
    {"reference_magnitude_label", "QLabel", "comp. or check star mag.",
     {8, 16, 137, 17}, left, false, 3},
    {"reference_magnitude_edit", "QLineEdit", "10.0",
     {152, 16, 73, 18}, left, false, 2},
    {"comparison_button", "QRadioButton", "comp. star",
     {240, 16, 97, 17}, {}, false, 0},
    {"check_button", "QRadioButton", "check star",
     {240, 32, 89, 25}, {}, false, 1},
    {"star_name_label", "QLabel", "star name",
     {8, 40, 65, 17}, left, false, 17},
    {"star_name_edit", "QLineEdit", "CASRZ",
     {72, 40, 153, 18}, left, false, 16},
    {"observer_label", "QLabel", "obs. code",
     {8, 64, 57, 17}, left, false, 15},
    {"observer_edit", "QLineEdit", "Abc",
     {72, 64, 65, 18}, left, false, 14},
    {"colour_label", "QLabel", "color",
     {168, 64, 41, 17}, left, false, 18},
    {"colour_edit", "QLineEdit", "Rc",
     {208, 64, 65, 18}, left, false, 19},
    {"input_path_label", "QLabel", "input file",
     {8, 96, 65, 17}, left, false, 9},
    {"input_path_edit", "QLineEdit", "lumdat.txt",
     {8, 112, 305, 18}, right, false, 7},
    {"std_path_label", "QLabel", "output file (std format)",
     {8, 136, 169, 17}, left, false, 10},
    {"std_path_edit", "QLineEdit", "lumdat.std",
     {8, 152, 305, 18}, right, true, 8},
    {"vsnet_path_label", "QLabel", "output file (vsnet format)",
     {8, 176, 145, 17}, left, false, 11},
    {"vsnet_path_edit", "QLineEdit", "lumdat.vst",
     {8, 192, 305, 18}, right, true, 12},
    {"file_list_view", "lumdat::file_list", "",
     {8, 216, 153, 186}, {}, false, 6},
    {"drive_list_view", "lumdat::drive_list", "",
     {168, 216, 145, 20}, {}, false, 4},
    {"folder_list_view", "lumdat::folder_list", "",
     {168, 240, 145, 132}, {}, false, 5},
    {"ok_button", "lumdat::focus_button", "OK",
     {192, 376, 97, 25}, {}, false, 13},
};
// clang-format on

// The controls a run takes its values from, and OK: disabled during a run.
const char* const run_controls[] = {
    "ok_button",       "comparison_button",
    "check_button",    "reference_magnitude_edit",
    "star_name_edit",  "observer_edit",
    "colour_edit",     "input_path_edit",
    "file_list_view",  "drive_list_view",
    "folder_list_view"};

// The text a control shows, for the kinds that show one.
QString control_text(const QWidget* control) {
    // The casts are tried from narrowest to widest; QLabel and QLineEdit share no base with
    // QAbstractButton, so the order changes no result.
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    // List views and the drive box land here; their table rows expect an empty text.
    return {};
}

// Counts the paint events a widget gets.
class paint_counter : public QObject {
public:
    // The filter is installed at once, so only paints after construction are counted. The widget
    // must outlive the counter, whose destructor uses it.
    explicit paint_counter(QWidget* widget) : widget_(widget) {
        widget_->installEventFilter(this);
    }
    ~paint_counter() override { widget_->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) ++count;
        // Returning false lets the widget still paint; the filter only counts.
        return false;
    }

private:
    QWidget* widget_;
};

// A change made to the shown folder from outside the window.
enum class folder_edit { file_write, file_remove, folder_make, folder_remove };

}  // namespace

// The main window, a fresh one in a fresh folder for every test.
class main_window_test : public QObject {
    Q_OBJECT

private slots:
    // Records the working folder before any test changes it, so cleanup can restore it.
    void initTestCase();
    // Before every test function and every data row: a fresh temporary folder, fixture files and a
    // new shown window.
    void init();
    // After every test function and data row: the window goes first, then the working folder is
    // restored, then the temporary folder is removed.
    void cleanup();

    void controls_data();
    void controls();
    void tab_order();
    void window_frame();
    void ok_keys_data();
    void ok_keys();
    void focus_start();
    void focus_shown_data();
    void focus_shown();
    void option_pair_data();
    void option_pair();

    void start_state();
    void lists_content();
    void report_names_data();
    void report_names();
    void typed_input_names_data();
    void typed_input_names();
    void report_boxes_copy_data();
    void report_boxes_copy();
    void file_keys();
    void folder_change_empties_reports_data();
    void folder_change_empties_reports();
    void root_folder();
    void drive_change();
    void folder_failure_data();
    void folder_failure();
    void lists_follow_folder_data();
    void lists_follow_folder();
    void shown_folder_removed();
    void drop_data();
    void drop();
    void drop_copies_data();
    void drop_copies();
    void typed_names_resolve_data();
    void typed_names_resolve();

    void run_end_to_end_data();
    void run_end_to_end();
    void run_matches_core();
    void run_refused_value_data();
    void run_refused_value();
    void run_focus_data();
    void run_focus();
    void run_window_answers();
    void run_close();
    void run_failure_data();
    void run_failure();
    void replace_question_data();
    void replace_question();
    void replace_asked_again_data();
    void replace_asked_again();
    void quit_request_data();
    void quit_request();

private:
    // Looks a child up by object name and type; returns null when either does not match, so
    // callers either check or fail at once on use.
    template <typename Control>
    Control* control(const char* name) const {
        return form_->findChild<Control*>(QString::fromLatin1(name));
    }
    // Shorthand for the line edits, looked up by object name.
    QLineEdit* text(const char* name) const { return control<QLineEdit>(name); }
    QString path(const QString& relative) const;
    void file_click(const QString& name);
    void folder_open(const QString& folder, bool by_key);
    void text_type(const char* name, const QString& typed);
    // Ten seconds covers the small fixture inputs; run_window_answers waits by itself on the long
    // input instead.
    void ok_press_and_wait(box_closer& closer, int timeout_ms = 10'000);
    void long_input_write(const QString& name);
    // Expands %1 and %2 in an expected message: %1 to the test's folder, %2 to the core's own
    // words.
    QString message_expand(const QString& message) const;

    // Set once by initTestCase; init moves the working folder into each test's temporary folder.
    QString start_folder_;
    // Removing it deletes the whole fixture tree with whatever the test wrote.
    std::unique_ptr<QTemporaryDir> root_;
    // Canonical, so that it compares equal with the paths the lists and boxes report.
    QString root_path_;
    // Held by pointer so each test can destroy the window before its folder goes away.
    std::unique_ptr<main_window> form_;
};

void main_window_test::initTestCase() { start_folder_ = QDir::currentPath(); }

void main_window_test::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    // canonicalFilePath resolves symbolic links in the temporary folder's path; the window's lists
    // report resolved paths, and a plain path would then differ.
    root_path_ = QFileInfo(root_->path()).canonicalFilePath();
    const QDir root(root_path_);
    // lumdat.txt is the input the window names at start, so OK works with no file picked
    // (start_state).
    QVERIFY(file_write(path("lumdat.txt"), example_input));
    // Names cover a plain name, two dots, a hidden file and a capital first letter; lists_content
    // expects the hidden one left out and the rest sorted without regard to case.
    for (const char* name : {"night1", "a.b.txt", ".hidden", "B.dat"})
        QVERIFY(file_write(path(QString::fromLatin1(name)), example_input));
    // .cache is hidden; lists_content expects only obs.04 and sub among the subfolders.
    for (const char* name : {"sub", "obs.04", ".cache"})
        QVERIFY(root.mkdir(QString::fromLatin1(name)));
    for (const char* name : {"sub/s1.txt", "sub/s2.txt", "obs.04/night1"})
        QVERIFY(file_write(path(QString::fromLatin1(name)), example_input));
    // The window takes its starting folder from the working folder, so this must come before the
    // window is made.
    QVERIFY(QDir::setCurrent(root_path_));

    form_ = std::make_unique<main_window>();
    form_->show();
    form_->activateWindow();
    // Key clicks and focus checks need an active window; a test whose window never got active
    // stops here.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void main_window_test::cleanup() {
    // The window goes before the folder it shows, and before the working folder changes.
    form_.reset();
    QDir::setCurrent(start_folder_);
    root_.reset();
}

QString main_window_test::path(const QString& relative) const {
    // Plain joining, so relative may hold slashes or ".." and callers pass names such as
    // "sub/s2.txt".
    return root_path_ + QLatin1Char('/') + relative;
}

// Clicks a listed file as a mouse would; its name must appear exactly once, matched in full.
void main_window_test::file_click(const QString& name) {
    auto* files = control<file_list>("file_list_view");
    const QList<QListWidgetItem*> found =
        files->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable("no file " + name + " listed"));
    // Scrolling first keeps the item's rectangle on screen, so the click lands on it.
    files->scrollToItem(found.first());
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(found.first()).center());
}

// Opens a folder entry by double click or by Return, as a user would.
void main_window_test::folder_open(const QString& folder, bool by_key) {
    auto* folders = control<folder_list>("folder_list_view");
    QListWidgetItem* entry = nullptr;
    // Entries are matched by their stored path, not their text, since the text shows only the last
    // name of the path; when two match, the later wins.
    for (int i = 0; i < folders->count(); ++i)
        if (folders->item(i)->data(folder_list::path_role).toString() == folder)
            entry = folders->item(i);
    QVERIFY2(entry, qPrintable("no entry for " + folder));
    folders->scrollToItem(entry);
    // By key: the entry is made current and Return is pressed on the focused list.
    if (by_key) {
        folders->setFocus();
        folders->setCurrentItem(entry);
        QTest::keyClick(folders, Qt::Key_Return);
    } else {
        // As a mouse sends it: a click, then the second press as a double
        // click (QTest's double click alone is no press).
        const QPoint centre = folders->visualItemRect(entry).center();
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, centre);
        // The release ends the second press, so the list is not left with a button held.
        QTest::mouseRelease(folders->viewport(), Qt::LeftButton, {}, centre);
    }
}

// Replaces the text of the box `name` by `typed`, key by key.
void main_window_test::text_type(const char* name, const QString& typed) {
    QLineEdit* edit = text(name);
    // Focus first, so the keys reach this box.
    edit->setFocus();
    edit->selectAll();
    // Select all then Backspace clears the box by keys, so the change comes as typing does and not
    // through setText. With an empty typed the box stays empty.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    // Fails at once if the box refused any key.
    QCOMPARE(edit->text(), typed);
}

// Presses OK and waits until the run's message has been shown.
void main_window_test::ok_press_and_wait(box_closer& closer, int timeout_ms) {
    // The count before the click, so a closer reused across runs waits for a new box rather than
    // an earlier one.
    const qsizetype before = closer.seen.size();
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    // The run's outcome always shows as a box; the time limit covers the conversion itself.
    QTRY_VERIFY_WITH_TIMEOUT(closer.seen.size() > before, timeout_ms);
    // The box may come before the window reports the run over; this second wait covers that.
    QTRY_VERIFY(!form_->is_running());
}

void main_window_test::long_input_write(const QString& name) {
    // 1.5 million pairs make 3 million lines, large enough that the run is still going when a test
    // looks.
    QVERIFY(file_write(path(name), example_input.repeated(long_input_pairs)));
    // An empty result from refresh is taken as success; it lists the new file at once, so
    // file_click need not wait for the window to notice it.
    QVERIFY(control<file_list>("file_list_view")->refresh().isEmpty());
}

// Returns `message` with %1 replaced by the test's folder and %2 by what
// the core says of bad.txt: the window shows the core's words with the path
// and line it names.
QString main_window_test::message_expand(const QString& message) const {
    // Without %2 no run is needed; arg is called only where %1 is present, since arg on a string
    // with no place marker gives a Qt warning.
    if (!message.contains(QLatin1String("%2")))
        return message.contains(QLatin1String("%1")) ? message.arg(root_path_)
                                                     : message;
    // The core's reports go to a separate temporary folder, so they neither turn up in the test's
    // folder nor count as temporaries there.
    const QTemporaryDir elsewhere;
    run_request request;
    request.input_path = path("bad.txt").toStdString();
    request.std_path = elsewhere.filePath("bad.std").toStdString();
    request.vsnet_path = elsewhere.filePath("bad.vst").toStdString();
    try {
        // The core is run directly on the same bad.txt, so the expected text reuses the core's
        // wording rather than restating it.
        conversion_run(request);
    } catch (const conversion_error& error) {
        if (error.line() == 2)
            return message.arg(root_path_,
                               QString::fromStdString(error.detail()));
    }
    // A text that no expected message here equals, so the comparison fails and prints what
    // happened.
    return QStringLiteral("(the core converts bad.txt, or fails elsewhere)");
}

void main_window_test::controls_data() {
    // Every value of a control_row except its name goes in a column; the name becomes the row's
    // tag.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<int>("tab");
    for (const control_row& row : control_rows)
        QTest::newRow(row.name)
            << QString::fromLatin1(row.kind) << QString::fromLatin1(row.text)
            << row.pixels << int(row.alignment) << row.read_only << row.tab;
}

void main_window_test::controls() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, pixels);
    QFETCH(int, alignment);
    QFETCH(bool, read_only);
    // The table's geometry holds only at 96 dpi; at any other the test stops here rather than
    // failing on every size.
    QCOMPARE(form_->logicalDpiX(), 96);
    const char* name = QTest::currentDataTag();
    auto* widget = control<QWidget>(name);
    QVERIFY(widget);
    // The exact class name: a plain QListWidget where a file_list is expected fails.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    // A direct child of the window, so its geometry is in the window's coordinates, as the table
    // gives it.
    QCOMPARE(widget->parentWidget(), form_.get());
    QCOMPARE(widget->geometry(), pixels);
    QCOMPARE(control_text(widget), text);
    // At rest every control is enabled; run_window_answers checks which ones a run disables.
    QVERIFY(widget->isEnabled());
    QVERIFY(widget->isVisible());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Only horizontal bits are compared, since the table gives no vertical alignment.
        QCOMPARE(int(edit->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QCOMPARE(edit->isReadOnly(), read_only);
        // The read-only report boxes take Tab focus too, so their text can be selected and copied
        // (report_boxes_copy).
        QVERIFY(edit->focusPolicy() & Qt::TabFocus);
        // A report box looks like what cannot be typed in: painted on the
        // window's colour where a box to type in has its own.
        const QPalette palette = edit->palette();
        QCOMPARE(
            palette.color(QPalette::Base) == palette.color(QPalette::Window),
            read_only);
        // A file dropped on a box is picked, not typed in.
        QVERIFY(!edit->acceptDrops());
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        // NoFocus keeps Tab off the labels, which is why tab_order drops them.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // Readable: the whole caption fits its box.
        const QFontMetrics metrics(label->font());
        // On failure the message gives the caption's measured width, to compare with the table's
        // box width.
        QVERIFY2(metrics.horizontalAdvance(text) <= pixels.width(),
                 qPrintable(QString::number(metrics.horizontalAdvance(text))));
        QVERIFY(metrics.height() <= pixels.height());
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QVERIFY(button->isDefault());
        // Default but not auto-default: autoDefault is checked as false whatever the style would
        // pick.
        QVERIFY(!button->autoDefault());
    }
}

void main_window_test::tab_order() {
    std::vector<control_row> focusable;
    // Labels take no focus, so 13 of the 20 controls remain in the chain.
    for (const control_row& row : control_rows)
        if (std::string_view(row.kind) != "QLabel") focusable.push_back(row);
    std::sort(focusable.begin(), focusable.end(),
              [](const control_row& a, const control_row& b) {
                  return a.tab < b.tab;
              });
    QWidget* first = control<QWidget>(focusable.front().name);
    // Tab focus reason, as if Tab had brought the focus to the first control.
    first->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Around the whole chain and back to the first.
    focusable.push_back(focusable.front());
    // 13 Tab presses, from the comparison button around to the comparison button; each must land
    // on the next control in table order.
    for (std::size_t i = 1; i < focusable.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(),
                 QString::fromLatin1(focusable[i].name));
    }
}

void main_window_test::window_frame() {
    // The window's own object name, as other code may look it up.
    QCOMPARE(form_->objectName(), QStringLiteral("main_window"));
    // The project's version, as CMake has it.
    QCOMPARE(form_->windowTitle(),
             QStringLiteral("lumdat to std / ver " LUMDAT_VERSION " / by rqz"));
    // Minimum and maximum equal the size, so the window cannot be resized.
    QCOMPARE(form_->size(), QSize(321, 407));
    QCOMPARE(form_->minimumSize(), QSize(321, 407));
    QCOMPARE(form_->maximumSize(), QSize(321, 407));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    // No maximize button, in keeping with the fixed size.
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    const QIcon icon = form_->windowIcon();
    // The icon must offer a 32 by 32 image among its sizes.
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));

    // Centred on the whole screen, halves rounded up.
    const QRect screen = form_->screen()->geometry();
    const QSize outer = form_->frameGeometry().size();
    // The frame's size is used, title bar included. On a 1920 wide screen: (1920 − 321 + 1) / 2 =
    // 800, where plain halving gives 799.
    const QPoint centred(
        screen.x() + (screen.width() - outer.width() + 1) / 2,
        screen.y() + (screen.height() - outer.height() + 1) / 2);
    QCOMPARE(form_->frameGeometry().topLeft(), centred);
    // Once only: a window moved by its user stays where it was put.
    form_->move(centred + QPoint(5, 7));
    form_->hide();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(form_->frameGeometry().topLeft(), centred + QPoint(5, 7));
}

void main_window_test::ok_keys_data() {
    // Each row names the focused control, the key with its modifiers and whether a run must
    // follow.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("runs");
    struct key_row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    const key_row keys[] = {{Qt::Key_Return, Qt::NoModifier, "Return"},
                            {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
                            {Qt::Key_Escape, Qt::NoModifier, "Esc"}};
    // Three controls times three keys make nine rows; only Return and keypad Enter on OK are
    // marked to run.
    for (const char* name :
         {"ok_button", "reference_magnitude_edit", "input_path_edit"}) {
        for (const key_row& key : keys)
            QTest::addRow("%s, %s", name, key.name)
                << QString::fromLatin1(name) << int(key.key)
                << int(key.modifiers)
                << (std::string_view(name) == "ok_button" &&
                    key.key != Qt::Key_Escape);
    }
}

// Enter on OK presses it; no other key, and Enter nowhere else.
void main_window_test::ok_keys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, runs);
    // The row's control is looked up by name, whatever its type.
    auto* focused = form_->findChild<QWidget*>(focus);
    focused->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    // Counts OK's clicks: one when the key pressed it, none otherwise.
    QSignalSpy pressed(control<QPushButton>("ok_button"),
                       &QPushButton::clicked);
    box_closer closer;
    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // One box, "end of procedure", and a report whose line begins with the starting star name.
    if (runs) {
        QTRY_COMPARE(closer.seen.size(), 1);
        QTRY_VERIFY(!form_->is_running());
        QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
        QCOMPARE(file_read(path("lumdat.std")).left(6), QByteArray("CASRZ "));
    } else {
        // 30 ms lets a key that wrongly started a run bring up its box before the checks.
        QTest::qWait(30);
        QCOMPARE(closer.seen.size(), 0);
        QVERIFY(!form_->is_running());
        QVERIFY(!QFile::exists(path("lumdat.std")));
    }
    QCOMPARE(pressed.size(), runs ? 1 : 0);
    // Esc must not close the window.
    QVERIFY(form_->isVisible());
}

void main_window_test::focus_start() {
    auto* ok = control<QPushButton>("ok_button");
    // At start OK holds the focus with no key pressed or click made.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
    // Shown from the start, not only once a key has moved the focus.
    const QImage focused = ok->grab().toImage();
    // OK's picture must change when it loses the focus; equal pictures would mean no focus mark
    // was painted.
    control<QWidget>("comparison_button")->setFocus();
    QTRY_VERIFY(!ok->hasFocus());
    QVERIFY(ok->grab().toImage() != focused);
}

void main_window_test::focus_shown_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("reason");
    // Two rows for each of the 13 controls that take focus, 26 in all.
    for (const control_row& row : control_rows) {
        if (std::string_view(row.kind) == "QLabel") continue;
        QTest::addRow("%s, by key", row.name)
            << QString::fromLatin1(row.name) << int(Qt::TabFocusReason);
        QTest::addRow("%s, by mouse", row.name)
            << QString::fromLatin1(row.name) << int(Qt::MouseFocusReason);
    }
}

// Each control looks different with the focus than without it, however the
// focus came.
void main_window_test::focus_shown() {
    QFETCH(QString, name);
    QFETCH(int, reason);
    auto* target = form_->findChild<QWidget*>(name);
    // OK's own row moves the focus to the comparison button; every other row moves it to OK.
    QWidget* elsewhere =
        name == QLatin1String("ok_button")
            ? control<QWidget>("comparison_button")
            : static_cast<QWidget*>(control<QPushButton>("ok_button"));
    // A click elsewhere first, as a user's would.
    QTest::mouseClick(control<QWidget>("star_name_edit"), Qt::LeftButton);
    // The focus leaves by the same reason it will come back by, so both pictures show the style
    // for that reason.
    elsewhere->setFocus(Qt::FocusReason(reason));
    QTRY_VERIFY(elsewhere->hasFocus());
    const QImage without = target->grab().toImage();
    target->setFocus(Qt::FocusReason(reason));
    QTRY_VERIFY(target->hasFocus());
    // With and without the focus the control must look different.
    QVERIFY(target->grab().toImage() != without);
}

void main_window_test::option_pair_data() {
    // One letter per click: c for the comparison button, k for the check button.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<bool>("by_key");
    QTest::addColumn<bool>("comparison");
    // Six rows by mouse and six by space, twelve in all.
    for (bool by_key : {false, true}) {
        const char* how = by_key ? "space" : "mouse";
        QTest::addRow("%s: selected one again", how) << "c" << by_key << true;
        QTest::addRow("%s: check star", how) << "k" << by_key << false;
        QTest::addRow("%s: check star twice", how) << "kk" << by_key << false;
        QTest::addRow("%s: there and back", how) << "kc" << by_key << true;
        QTest::addRow("%s: back and forth", how) << "kckc" << by_key << true;
        QTest::addRow("%s: ending on check", how) << "kcckk" << by_key << false;
    }
}

void main_window_test::option_pair() {
    QFETCH(QString, clicks);
    QFETCH(bool, by_key);
    QFETCH(bool, comparison);
    auto* comparison_button = control<QRadioButton>("comparison_button");
    auto* check_button = control<QRadioButton>("check_button");
    // The comparison button is checked at start.
    QVERIFY(comparison_button->isChecked());
    QVERIFY(!check_button->isChecked());
    for (const QChar which : clicks) {
        QRadioButton* button =
            which == QLatin1Char('c') ? comparison_button : check_button;
        if (by_key) {
            button->setFocus();
            // Space on the focused radio button selects it.
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            // The caption's start: both buttons reach past the window's edge.
            QTest::mouseClick(button, Qt::LeftButton, {},
                              QPoint(24, button->height() / 2));
        }
        // Clicking the one already checked leaves it checked, as in the "selected one again" row.
        QVERIFY(button->isChecked());
        // Adding the two bools counts the checked buttons: exactly one at every step.
        QCOMPARE(comparison_button->isChecked() + check_button->isChecked(), 1);
    }
    QCOMPARE(comparison_button->isChecked(), comparison);
    QCOMPARE(check_button->isChecked(), !comparison);
}

void main_window_test::start_state() {
    // The three boxes start with bare names, not full paths.
    QCOMPARE(text("input_path_edit")->text(), QStringLiteral("lumdat.txt"));
    QCOMPARE(text("std_path_edit")->text(), QStringLiteral("lumdat.std"));
    QCOMPARE(text("vsnet_path_edit")->text(), QStringLiteral("lumdat.vst"));
    QCOMPARE(control<folder_list>("folder_list_view")->path(), root_path_);
    QCOMPARE(control<file_list>("file_list_view")->path(), root_path_);
    QVERIFY(control<file_list>("file_list_view")->selectedItems().isEmpty());
    auto* drives = control<drive_list>("drive_list_view");
    // The drive box's first entry is the root.
    QCOMPARE(drives->itemText(0), QStringLiteral("/"));
    const QString root = drives->root();
    // The drive shown is the root or a mount point holding the test folder; the trailing slash
    // keeps a root of /tm from matching /tmp/x.
    QVERIFY2(root == QLatin1String("/") || root_path_ == root ||
                 root_path_.startsWith(root + QLatin1Char('/')),
             qPrintable(root));
    QVERIFY(!form_->is_running());

    // OK works at once on the starting folder's lumdat.txt.
    box_closer closer;
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
    QCOMPARE(file_read(path("lumdat.std")).left(32),
             QByteArray("CASRZ 20040722261505 8.87Rc Abc\r"));
}

void main_window_test::lists_content() {
    auto* files = control<file_list>("file_list_view");
    // Files only, the hidden one left out, sorted without regard to case: B.dat falls between
    // a.b.txt and lumdat.txt.
    QCOMPARE(list_texts(files),
             QStringList({"a.b.txt", "B.dat", "lumdat.txt", "night1"}));

    auto* folders = control<folder_list>("folder_list_view");
    // The entries are "/", then each ancestor down to the test folder, then its subfolders. For
    // /tmp/x: /, /tmp, /tmp/x, /tmp/x/obs.04, /tmp/x/sub.
    QStringList expected = {QStringLiteral("/")};
    QString ancestor;
    for (const QString& name :
         root_path_.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        expected.append(ancestor += QLatin1Char('/') + name);
    expected.append({path("obs.04"), path("sub")});
    QStringList entries;
    for (int i = 0; i < folders->count(); ++i)
        entries.append(
            folders->item(i)->data(folder_list::path_role).toString());
    // The hidden .cache is absent, and the subfolders are sorted by name.
    QCOMPARE(entries, expected);
    // The current entry is the folder shown, not one of its subfolders.
    QCOMPARE(folders->currentItem()->data(folder_list::path_role).toString(),
             root_path_);
    // Each entry shows its folder's name, one step deeper than its parent;
    // the subfolders side by side, one step below the current folder.
    const int current_depth = int(expected.size()) - 3;
    for (int i = 0; i < folders->count(); ++i) {
        const QListWidgetItem* entry = folders->item(i);
        QCOMPARE(entry->text(),
                 i == 0 ? QStringLiteral("/") : expected[i].section('/', -1));
        QCOMPARE(entry->data(folder_list::depth_role).toInt(),
                 std::min(i, current_depth + 1));
    }
}

void main_window_test::report_names_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("std_report");
    QTest::addColumn<QString>("vsnet_report");
    // Rows cover an extension, no extension, two dots, a dot in the folder name and a subfolder;
    // only the file name's last extension is replaced.
    QTest::newRow("extension") << ""
                               << "lumdat.txt"
                               << "lumdat.std"
                               << "lumdat.vst";
    QTest::newRow("no extension") << ""
                                  << "night1"
                                  << "night1.std"
                                  << "night1.vst";
    QTest::newRow("two dots") << ""
                              << "a.b.txt"
                              << "a.b.std"
                              << "a.b.vst";
    QTest::newRow("dotted folder") << "obs.04"
                                   << "night1"
                                   << "obs.04/night1.std"
                                   << "obs.04/night1.vst";
    QTest::newRow("subfolder") << "sub"
                               << "s2.txt"
                               << "sub/s2.std"
                               << "sub/s2.vst";
}

void main_window_test::report_names() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, std_report);
    QFETCH(QString, vsnet_report);
    // The empty folder means the test folder itself, already shown.
    if (!folder.isEmpty()) {
        // Opened by double click, and checked as shown before the file is picked.
        folder_open(path(folder), false);
        QCOMPARE(control<folder_list>("folder_list_view")->path(),
                 path(folder));
    }
    file_click(file);
    const QString input =
        folder.isEmpty() ? file : folder + QLatin1Char('/') + file;
    // A picked file shows as its full path, the folder included.
    QCOMPARE(text("input_path_edit")->text(), path(input));
    QCOMPARE(text("std_path_edit")->text(), path(std_report));
    QCOMPARE(text("vsnet_path_edit")->text(), path(vsnet_report));
    // A second click on the same file names it again after typing.
    text_type("input_path_edit", QStringLiteral("typed"));
    QCOMPARE(text("std_path_edit")->text(), QStringLiteral("typed.std"));
    // The file is still selected; clicking it again must name it anew.
    file_click(file);
    QCOMPARE(text("input_path_edit")->text(), path(input));
    QCOMPARE(text("std_path_edit")->text(), path(std_report));
}

void main_window_test::typed_input_names_data() {
    // Each row types a name into the input box and expects the two report names; an empty expected
    // name means no report is named.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("std_report");
    QTest::addColumn<QString>("vsnet_report");
    QTest::newRow("file name") << "other.txt"
                               << "other.std"
                               << "other.vst";
    QTest::newRow("no extension") << "night2"
                                  << "night2.std"
                                  << "night2.vst";
    QTest::newRow("dotted folder") << "obs.04/night1"
                                   << "obs.04/night1.std"
                                   << "obs.04/night1.vst";
    QTest::newRow("absolute, two dots") << "/data/x.y.txt"
                                        << "/data/x.y.std"
                                        << "/data/x.y.vst";
    // Rows that name a folder, the root or nothing name no reports; "sub" names a folder of the
    // working folder even with no slash.
    QTest::newRow("folder") << "sub/"
                            << ""
                            << "";
    QTest::newRow("folder without a slash") << "sub"
                                            << ""
                                            << "";
    QTest::newRow("root") << "/"
                          << ""
                          << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void main_window_test::typed_input_names() {
    QFETCH(QString, typed);
    QFETCH(QString, std_report);
    QFETCH(QString, vsnet_report);
    // A file is picked first, so each row changes report names already set.
    file_click(QStringLiteral("night1"));
    QCOMPARE(text("std_path_edit")->text(), path("night1.std"));
    text_type("input_path_edit", typed);
    // The report names follow the typed input as given, with no folder added.
    QCOMPARE(text("std_path_edit")->text(), std_report);
    QCOMPARE(text("vsnet_path_edit")->text(), vsnet_report);
    // The report boxes take no typing.
    text("std_path_edit")->setFocus();
    QTest::keyClicks(text("std_path_edit"), QStringLiteral("x"));
    QCOMPARE(text("std_path_edit")->text(), std_report);
}

void main_window_test::report_boxes_copy_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("std report") << "std_path_edit";
    QTest::newRow("vsnet report") << "vsnet_path_edit";
}

void main_window_test::report_boxes_copy() {
    QFETCH(QString, box);
    // a.b.txt gives reports named a.b.std and a.b.vst in the test folder.
    file_click(QStringLiteral("a.b.txt"));
    QLineEdit* edit = text(qPrintable(box));
    const QString shown = edit->text();
    QVERIFY(shown.startsWith(path("a.b.")));
    // A known clipboard text first, so the comparison proves that the copy took place.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    // Ctrl+A must select the whole name in the read-only box.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), shown);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C must put exactly the shown name on the clipboard.
    QCOMPARE(QApplication::clipboard()->text(), shown);
    // Cutting and pasting change nothing.
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), shown);
}

void main_window_test::file_keys() {
    auto* files = control<file_list>("file_list_view");
    // Focus on the folder list, then Tab: the file list follows it in the chain.
    control<QWidget>("folder_list_view")->setFocus();
    QTRY_VERIFY(control<QWidget>("folder_list_view")->hasFocus());
    QTest::keyClick(control<QWidget>("folder_list_view"), Qt::Key_Tab);
    QTRY_VERIFY(files->hasFocus());
    // Focus alone picks nothing.
    QCOMPARE(text("input_path_edit")->text(), QStringLiteral("lumdat.txt"));
    // With no current row, Down goes to the first: a.b.txt, B.dat, then End to night1, Up to
    // lumdat.txt, Home back to a.b.txt.
    const std::pair<Qt::Key, const char*> steps[] = {{Qt::Key_Down, "a.b"},
                                                     {Qt::Key_Down, "B"},
                                                     {Qt::Key_End, "night1"},
                                                     {Qt::Key_Up, "lumdat"},
                                                     {Qt::Key_Home, "a.b"}};
    // The listed name reached by each key, in the same order as steps.
    const QStringList names = {"a.b.txt", "B.dat", "night1", "lumdat.txt",
                               "a.b.txt"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Each key picks its file at once; no Return is needed.
        QTest::keyClick(files, steps[i].first);
        QCOMPARE(text("input_path_edit")->text(), path(names[int(i)]));
        QCOMPARE(text("std_path_edit")->text(),
                 path(QString::fromLatin1(steps[i].second) + ".std"));
        QCOMPARE(text("vsnet_path_edit")->text(),
                 path(QString::fromLatin1(steps[i].second) + ".vst"));
    }
}

void main_window_test::folder_change_empties_reports_data() {
    // Each row starts in one folder, picks a file and then opens another folder by mouse or by
    // Return.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("by_key");
    QTest::newRow("subfolder, double click") << ""
                                             << "sub" << false;
    QTest::newRow("subfolder, Enter") << ""
                                      << "obs.04" << true;
    QTest::newRow("parent, double click") << "sub"
                                          << "" << false;
    QTest::newRow("parent, Enter") << "sub"
                                   << "" << true;
}

void main_window_test::folder_change_empties_reports() {
    QFETCH(QString, start);
    QFETCH(QString, target);
    QFETCH(bool, by_key);
    // An empty name stands for the test folder.
    const QString start_path = start.isEmpty() ? root_path_ : path(start);
    const QString target_path = target.isEmpty() ? root_path_ : path(target);
    // A subfolder start is opened by mouse before the file is picked.
    if (!start.isEmpty()) folder_open(start_path, false);
    auto* files = control<file_list>("file_list_view");
    QVERIFY(files->count() > 0);
    // The first listed file, whatever it is, gives reports in the start folder.
    file_click(files->item(0)->text());
    QVERIFY(text("std_path_edit")
                ->text()
                .startsWith(start_path + QLatin1Char('/')));

    // The target folder is opened by the row's means.
    folder_open(target_path, by_key);
    QCOMPARE(control<folder_list>("folder_list_view")->path(), target_path);
    QCOMPARE(files->path(), target_path);
    // Opening a folder clears the pick: no file selected, the input box shows the folder with a
    // trailing slash and both report boxes are empty.
    QVERIFY(files->selectedItems().isEmpty());
    QCOMPARE(text("input_path_edit")->text(), target_path + QLatin1Char('/'));
    QCOMPARE(text("std_path_edit")->text(), QString());
    QCOMPARE(text("vsnet_path_edit")->text(), QString());
}

void main_window_test::root_folder() {
    auto* folders = control<folder_list>("folder_list_view");
    // The root's entry is found by its path "/" like any other.
    folder_open(QStringLiteral("/"), false);
    QCOMPARE(folders->path(), QStringLiteral("/"));
    // At the root the first entry, "/", is the selected one.
    QCOMPARE(folders->count() > 0 && folders->item(0)->isSelected(), true);
    // Just "/", with no second slash added.
    QCOMPARE(text("input_path_edit")->text(), QStringLiteral("/"));
    QCOMPARE(text("std_path_edit")->text(), QString());
    auto* files = control<file_list>("file_list_view");
    // The file list follows to the root as well.
    QCOMPARE(files->path(), QStringLiteral("/"));
    // A file of the root, where the root holds one: no doubled "/".
    if (files->count() > 0) {
        const QString name = files->item(0)->text();
        file_click(name);
        QCOMPARE(text("input_path_edit")->text(), QLatin1Char('/') + name);
    }
}

void main_window_test::drive_change() {
    // The folder the second volume entry names.
    const QString volume = path("vol");
    QVERIFY(QDir(root_path_).mkpath(QStringLiteral("vol/inner")));
    auto* drives = control<drive_list>("drive_list_view");
    auto* folders = control<folder_list>("folder_list_view");
    auto* files = control<file_list>("file_list_view");
    // The drive box gets exactly these two entries: the root and a folder of the test.
    drives->volumes_set({QStringLiteral("/"), volume});
    // Picks the entry whose root holds the test folder, here "/".
    drives->volume_follow(root_path_);
    // A file picked before the change, so the change must clear it.
    file_click(QStringLiteral("lumdat.txt"));

    // A volume not shown before opens at its root.
    drives->setCurrentIndex(drives->findText(volume));
    QCOMPARE(folders->path(), volume);
    QCOMPARE(files->path(), volume);
    QCOMPARE(text("input_path_edit")->text(), volume + QLatin1Char('/'));
    QCOMPARE(text("std_path_edit")->text(), QString());

    folder_open(volume + QStringLiteral("/inner"), false);
    // Opening a folder inside it keeps the drive on that entry.
    QCOMPARE(drives->root(), volume);
    // Back to each volume's folder last shown.
    drives->setCurrentIndex(drives->findText(QStringLiteral("/")));
    QCOMPARE(folders->path(), root_path_);
    QCOMPARE(files->path(), root_path_);
    QCOMPARE(text("input_path_edit")->text(), root_path_ + QLatin1Char('/'));
    // And back again: the volume's last folder, inner, comes back too.
    drives->setCurrentIndex(drives->findText(volume));
    QCOMPARE(folders->path(), volume + QStringLiteral("/inner"));
    QCOMPARE(text("input_path_edit")->text(),
             volume + QStringLiteral("/inner/"));
    // Leaving the volume through the folder list moves the drive along.
    folder_open(root_path_, false);
    QCOMPARE(drives->root(), QStringLiteral("/"));
    // Reports are named in the test folder again.
    file_click(QStringLiteral("lumdat.txt"));
    QCOMPARE(text("std_path_edit")->text(), path("lumdat.std"));
}

void main_window_test::folder_failure_data() {
    // One row fails through the folder list, the other through the drive box.
    QTest::addColumn<bool>("by_drive");
    QTest::addColumn<QString>("target");
    QTest::newRow("folder gone since listed") << false << "gone";
    QTest::newRow("volume that cannot be read") << true << "novolume";
}

void main_window_test::folder_failure() {
    QFETCH(bool, by_drive);
    QFETCH(QString, target);
    auto* drives = control<drive_list>("drive_list_view");
    auto* folders = control<folder_list>("folder_list_view");
    auto* files = control<file_list>("file_list_view");
    // gone is made and listed, then removed: the list keeps an entry whose folder no longer
    // exists, so opening it fails.
    QVERIFY(QDir(root_path_).mkdir(QStringLiteral("gone")));
    QVERIFY(folders->refresh().isEmpty());
    QVERIFY(QDir(root_path_).rmdir(QStringLiteral("gone")));
    // A pick made before the failure; every check below expects it kept.
    file_click(QStringLiteral("night1"));
    // Entry count and drive index as they were, to be compared after the failure.
    const int entries = folders->count();
    const int volume = drives->currentIndex();

    box_closer closer;
    if (by_drive) {
        // The second entry names a folder that does not exist.
        drives->volumes_set({QStringLiteral("/"), path(target)});
        drives->volume_follow(root_path_);
        drives->setCurrentIndex(drives->findText(path(target)));
    } else {
        folder_open(path(target), false);
    }
    // The warning is modal and the closer ends it from inside its loop, so it is counted by the
    // time the call returns.
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].icon, QMessageBox::Warning);
    // The path is followed by the system's error text.
    QCOMPARE(closer.seen[0].text, "cannot read folder " + path(target) +
                                      ": No such file or directory");
    // After the failure the lists, the pick, the drive and the input box are as before.
    QCOMPARE(folders->path(), root_path_);
    QCOMPARE(folders->count(), entries);
    QCOMPARE(files->path(), root_path_);
    QCOMPARE(files->file_name(), QStringLiteral("night1"));
    QCOMPARE(drives->currentIndex(), volume);
    QCOMPARE(text("input_path_edit")->text(), path("night1"));
    QVERIFY(form_->isVisible());
}

void main_window_test::lists_follow_folder_data() {
    // Each row makes one change outside the window and gives the files, subfolders and selected
    // file expected after it.
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("subfolders");
    QTest::addColumn<QString>("selected");
    const QStringList files = {"a.b.txt", "B.dat", "lumdat.txt", "night1"};
    const QStringList subfolders = {"obs.04", "sub"};
    QTest::newRow("file written")
        << int(folder_edit::file_write) << "c.txt"
        << QStringList({"a.b.txt", "B.dat", "c.txt", "lumdat.txt", "night1"})
        << subfolders << "night1";
    // A hidden file changes no listed name.
    QTest::newRow("hidden file written")
        << int(folder_edit::file_write) << ".c.txt" << files << subfolders
        << "night1";
    QTest::newRow("file removed")
        << int(folder_edit::file_remove) << "B.dat"
        << QStringList({"a.b.txt", "lumdat.txt", "night1"}) << subfolders
        << "night1";
    // When the selected file goes, nothing stays selected.
    QTest::newRow("selected file removed")
        << int(folder_edit::file_remove) << "night1"
        << QStringList({"a.b.txt", "B.dat", "lumdat.txt"}) << subfolders << "";
    // The new folder sorts ahead of obs.04.
    QTest::newRow("folder made")
        << int(folder_edit::folder_make) << "new" << files
        << QStringList({"new", "obs.04", "sub"}) << "night1";
    QTest::newRow("folder removed")
        << int(folder_edit::folder_remove) << "obs.04" << files
        << QStringList({"sub"}) << "night1";
}

void main_window_test::lists_follow_folder() {
    QFETCH(int, edit);
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(QStringList, subfolders);
    QFETCH(QString, selected);
    auto* file_view = control<file_list>("file_list_view");
    auto* folder_view = control<folder_list>("folder_list_view");
    // night1 is picked first, so each row can show whether the pick survives the change.
    file_click(QStringLiteral("night1"));

    // Each change goes straight to the file system, not through the window.
    switch (folder_edit(edit)) {
        case folder_edit::file_write:
            QVERIFY(file_write(path(name), example_input));
            break;
        case folder_edit::file_remove:
            QVERIFY(QFile::remove(path(name)));
            break;
        case folder_edit::folder_make:
            QVERIFY(QDir(root_path_).mkdir(name));
            break;
        case folder_edit::folder_remove:
            QVERIFY(QDir(path(name)).removeRecursively());
            break;
    }
    // A file written after the change: once it is listed, the folder has
    // been read since the change, whether the change shows or not.
    QVERIFY(file_write(path("zz.marker"), {}));
    // Waits until the window has noticed the changes; the QTRY gives up after its default timeout.
    QTRY_VERIFY(list_texts(file_view).contains(QStringLiteral("zz.marker")));
    // The marker is a file too, so it must be listed among the rest.
    files.append(QStringLiteral("zz.marker"));
    QCOMPARE(list_texts(file_view), files);
    QStringList entries;
    // The subfolders are the last entries, after the root and the ancestors.
    const int first_subfolder = folder_view->count() - int(subfolders.size());
    for (int i = first_subfolder; i < folder_view->count(); ++i)
        entries.append(folder_view->item(i)->text());
    QCOMPARE(entries, subfolders);
    QCOMPARE(folder_view->path(), root_path_);
    QCOMPARE(folder_view->currentItem()->data(folder_list::path_role),
             QVariant(root_path_));
    // file_name is empty once the selected file has gone.
    QCOMPARE(file_view->file_name(), selected);
    // The input box is left as it was, even when its file has gone.
    QCOMPARE(text("input_path_edit")->text(), path("night1"));
    QCOMPARE(text("std_path_edit")->text(), path("night1.std"));
}

void main_window_test::shown_folder_removed() {
    // obs.04 is shown, and is then removed while shown.
    folder_open(path("obs.04"), false);
    QCOMPARE(control<file_list>("file_list_view")->path(), path("obs.04"));
    QVERIFY(QDir(path("obs.04")).removeRecursively());
    // The window must fall back to the test folder, the removed folder's parent, with no user
    // action.
    QTRY_COMPARE(control<folder_list>("folder_list_view")->path(), root_path_);
    QCOMPARE(control<file_list>("file_list_view")->path(), root_path_);
    // As after any folder change, the input box names the folder with a trailing slash.
    QCOMPARE(text("input_path_edit")->text(), root_path_ + QLatin1Char('/'));
    // The folder shown now is watched in turn.
    QVERIFY(file_write(path("later.txt"), example_input));
    QTRY_VERIFY(list_texts(control<file_list>("file_list_view"))
                    .contains(QStringLiteral("later.txt")));
}

void main_window_test::drop_data() {
    QTest::addColumn<QStringList>("dropped");  // relative paths, or URLs
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("std_report");
    // Rows: a listed file, a file of a subfolder, a folder, several files, a web address before a
    // file and a hidden file.
    QTest::newRow("file of the folder shown")
        << QStringList({"lumdat.txt"}) << ""
        << "lumdat.txt"
        << "lumdat.txt"
        << "lumdat.std";
    QTest::newRow("file of a subfolder") << QStringList({"sub/s2.txt"}) << "sub"
                                         << "s2.txt"
                                         << "sub/s2.txt"
                                         << "sub/s2.std";
    // A dropped folder is opened, with no file picked and no reports named.
    QTest::newRow("folder") << QStringList({"obs.04"}) << "obs.04"
                            << ""
                            << "obs.04/"
                            << "";
    QTest::newRow("several files: the first")
        << QStringList({"obs.04/night1", "sub/s1.txt"}) << "obs.04"
        << "night1"
        << "obs.04/night1"
        << "obs.04/night1.std";
    // The web address is passed over and the local file after it is taken.
    QTest::newRow("web address before a file")
        << QStringList({"http://example.org/x.txt", "sub/s1.txt"}) << "sub"
        << "s1.txt"
        << "sub/s1.txt"
        << "sub/s1.std";
    // A hidden file is taken though not listed. Its name is all extension, so the std report is
    // .std in the test folder.
    QTest::newRow("hidden file, not listed") << QStringList({".hidden"}) << ""
                                             << ""
                                             << ".hidden"
                                             << ".std";
}

void main_window_test::drop() {
    QFETCH(QStringList, dropped);
    QFETCH(QString, folder);
    QFETCH(QString, selected);
    QFETCH(QString, input);
    QFETCH(QString, std_report);
    // night1 is picked first, so each row must change the input box.
    file_click(QStringLiteral("night1"));
    QList<QUrl> urls;
    // Relative names become file URLs under the test folder; anything with :// stays as written.
    for (const QString& item : dropped)
        urls.append(item.contains(QLatin1String("://"))
                        ? QUrl(item)
                        : QUrl::fromLocalFile(path(item)));
    QMimeData mime;
    mime.setUrls(urls);
    // The list's geometry is in window coordinates, as the window's drag events expect. The events
    // go to the window, not the list.
    const QPoint over_files =
        control<QWidget>("file_list_view")->geometry().center();

    QDragEnterEvent enter(over_files, Qt::CopyAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    // The window must accept the enter event, or no drop follows.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(over_files, Qt::CopyAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    // The drop itself must be accepted.
    QVERIFY(drop.isAccepted());

    // The folder and file lists both move to the dropped item's folder.
    const QString folder_path = folder.isEmpty() ? root_path_ : path(folder);
    QCOMPARE(control<folder_list>("folder_list_view")->path(), folder_path);
    QCOMPARE(control<file_list>("file_list_view")->path(), folder_path);
    QCOMPARE(control<file_list>("file_list_view")->file_name(), selected);
    QCOMPARE(text("input_path_edit")->text(), path(input));
    QCOMPARE(text("std_path_edit")->text(),
             std_report.isEmpty() ? QString() : path(std_report));
}

void main_window_test::run_end_to_end_data() {
    // Empty texts mean the box keeps its starting value.
    QTest::addColumn<bool>("check_star");
    QTest::addColumn<QString>("magnitude");
    QTest::addColumn<QString>("star");
    QTest::addColumn<QString>("observer");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QByteArray>("std_report");
    QTest::addColumn<QByteArray>("vsnet_report");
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
    // Magnitude 12 against the start's 10.0 raises every magnitude by 2, 8.87 to 10.87; in the
    // vsnet line one space fewer keeps its width.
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

void main_window_test::run_end_to_end() {
    QFETCH(bool, check_star);
    QFETCH(QString, magnitude);
    QFETCH(QString, star);
    QFETCH(QString, observer);
    QFETCH(QString, colour);
    QFETCH(QByteArray, std_report);
    QFETCH(QByteArray, vsnet_report);
    // Clicked at x 24, at its caption, as in option_pair.
    if (check_star) {
        auto* check_button = control<QRadioButton>("check_button");
        QTest::mouseClick(check_button, Qt::LeftButton, {},
                          QPoint(24, check_button->height() / 2));
    }
    const std::pair<const char*, QString> typed[] = {
        {"reference_magnitude_edit", magnitude},
        {"star_name_edit", star},
        {"observer_edit", observer},
        {"colour_edit", colour}};
    // Only non-empty values are typed.
    for (const auto& [name, value] : typed)
        if (!value.isEmpty()) text_type(name, value);
    // lumdat.txt is also the start input; clicking it names it by full path.
    file_click(QStringLiteral("lumdat.txt"));

    box_closer closer;
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    // The success box has the program's title and no icon; failures and refusals use the same
    // title with Critical.
    QCOMPARE(closer.seen[0].title, QStringLiteral("lumdat2std"));
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
    QCOMPARE(closer.seen[0].icon, QMessageBox::NoIcon);
    QCOMPARE(file_read(path("lumdat.std")), std_report);
    QCOMPARE(file_read(path("lumdat.vst")), vsnet_report);
    // The input is left as it was.
    QCOMPARE(file_read(path("lumdat.txt")), example_input);
    // No temporary is left once the run has ended.
    QVERIFY(temporaries_find(root_path_).isEmpty());
    QVERIFY(control<QPushButton>("ok_button")->isEnabled());
    // The reports just written show in the file list.
    QTRY_VERIFY(list_texts(control<file_list>("file_list_view"))
                    .contains(QStringLiteral("lumdat.std")));
    QVERIFY(list_texts(control<file_list>("file_list_view"))
                .contains(QStringLiteral("lumdat.vst")));
}

void main_window_test::run_matches_core() {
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
    QVERIFY(file_write(path("varied.txt"), input));
    // Listed at once, so file_click can find it.
    QVERIFY(control<file_list>("file_list_view")->refresh().isEmpty());

    // As a user would: pick the file, type the magnitude, pick the check
    // star, press OK.
    file_click(QStringLiteral("varied.txt"));
    // Typed as text, as the user would type it.
    text_type("reference_magnitude_edit", QStringLiteral("11.07"));
    auto* check_button = control<QRadioButton>("check_button");
    // Check star, so reference_is_comparison must be false in the request below.
    QTest::mouseClick(check_button, Qt::LeftButton, {},
                      QPoint(24, check_button->height() / 2));
    box_closer closer;
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));

    // The same file and values given straight to the core; the window's reports must equal the
    // core's byte for byte.
    run_request request;
    request.input_path = path("varied.txt").toStdString();
    request.std_path = path("core.std").toStdString();
    request.vsnet_path = path("core.vst").toStdString();
    request.reference_is_comparison = false;
    request.reference = test::reference_of("11.07");
    // The core counts one converted line per input line.
    QCOMPARE(conversion_run(request).lines, std::uint64_t(500));
    const QByteArray core_std = file_read(path("core.std"));
    // One report line per input line.
    QCOMPARE(core_std.count('\n'), 500);
    QCOMPARE(file_read(path("varied.std")), core_std);
    QCOMPARE(file_read(path("varied.vst")), file_read(path("core.vst")));
}

void main_window_test::run_refused_value_data() {
    // Each row types a magnitude that must be refused before any run, with the message expected.
    QTest::addColumn<QString>("magnitude");
    QTest::addColumn<QString>("message");
    QTest::newRow("decimal comma")
        << "11,07"
        << "reference magnitude \"11,07\" is not a number";
    QTest::newRow("empty") << ""
                           << "reference magnitude \"\" is not a number";
    QTest::newRow("letters") << "abc"
                             << "reference magnitude \"abc\" is not a number";
    // A number that parses yet lies outside the allowed range gets its own message.
    QTest::newRow("too large")
        << "2000000"
        << "reference magnitude \"2000000\" is out of range";
}

void main_window_test::run_refused_value() {
    QFETCH(QString, magnitude);
    QFETCH(QString, message);
    file_click(QStringLiteral("lumdat.txt"));
    text_type("reference_magnitude_edit", magnitude);
    // The refusal comes as a modal box inside the click, so no wait is needed.
    box_closer closer;
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].title, QStringLiteral("lumdat2std"));
    QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(closer.seen[0].text, message);
    // No run was started: OK stays enabled and nothing is running.
    QVERIFY(!form_->is_running());
    QVERIFY(control<QPushButton>("ok_button")->isEnabled());
    // 50 ms lets a run started by mistake write something before the checks.
    QTest::qWait(50);
    QVERIFY(!QFile::exists(path("lumdat.std")));
    QVERIFY(!QFile::exists(path("lumdat.vst")));
    QVERIFY(temporaries_find(root_path_).isEmpty());
    // The refused text stays in the box for the user to correct.
    QCOMPARE(text("reference_magnitude_edit")->text(), magnitude);
}

void main_window_test::run_focus_data() {
    // One row per way a press of OK ends: converted, failed or refused.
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

void main_window_test::run_focus() {
    QFETCH(QString, file);
    QFETCH(QString, magnitude);
    QFETCH(QString, message);
    // A good line, then a second with a date but no values, on which the run fails.
    QVERIFY(file_write(path("bad.txt"),
                       line_two_decimals + "\r\n01/00/04 01:00:00 060\r\n"));
    // Listed at once, so file_click finds bad.txt.
    QVERIFY(control<file_list>("file_list_view")->refresh().isEmpty());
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
    // No line edit may keep selected text after the box, the typed star name box included.
    for (QLineEdit* edit : form_->findChildren<QLineEdit*>())
        QVERIFY2(!edit->hasSelectedText(), qPrintable(edit->objectName()));
}

void main_window_test::run_window_answers() {
    // Long enough that the run is still going when the test looks.
    long_input_write(QStringLiteral("long.txt"));
    file_click(QStringLiteral("long.txt"));
    auto* ok = control<QPushButton>("ok_button");

    box_closer closer;
    QTest::mouseClick(ok, Qt::LeftButton);
    // The click returns with the run still going; it does not wait for the run to end.
    QVERIFY(form_->is_running());
    // The run goes on its own thread: the event loop keeps turning.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(5);
    // Ten ticks at 5 ms need the event loop to turn for 50 ms or more; the wait also stops early
    // if the run ends.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 10 || !form_->is_running(), 5'000);
    // Ending early means the input was converted too fast for this test.
    QVERIFY2(form_->is_running(), "the run ended before the test looked");
    // The controls that feed a run, and OK, are disabled while it goes.
    for (const char* name : run_controls)
        QVERIFY2(!control<QWidget>(name)->isEnabled(), name);
    // The report boxes stay enabled, so their names can still be copied.
    for (const char* name : {"std_path_edit", "vsnet_path_edit"})
        QVERIFY2(control<QWidget>(name)->isEnabled(), name);
    // OK had the focus: it went to no report box, which would have
    // selected its text.
    for (QLineEdit* edit : form_->findChildren<QLineEdit*>())
        QVERIFY2(!edit->hasSelectedText(), qPrintable(edit->objectName()));
    // A second press, or a drop, starts or changes nothing.
    QSignalSpy ended(form_.get(), &main_window::run_end);
    // Called directly, since the disabled button takes no mouse click.
    form_->ok_click();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path("night1"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    // The drag is refused outright while the run goes.
    QVERIFY(!enter.isAccepted());
    // The input named is still the one being converted.
    QCOMPARE(text("input_path_edit")->text(), path("long.txt"));
    // The window paints while the run goes.
    paint_counter painted(form_.get());
    // An update must be painted while the run goes.
    form_->update();
    QTRY_VERIFY(painted.count > 0);
    QVERIFY(form_->is_running());

    // Up to two minutes for 3 million lines.
    QTRY_VERIFY_WITH_TIMEOUT(closer.seen.size() == 1, long_run_timeout_ms);
    // The second press started no run: still one run_end and one box.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
    QVERIFY(!form_->is_running());
    // The controls come back enabled once the run has ended.
    for (const char* name : run_controls)
        QVERIFY2(control<QWidget>(name)->isEnabled(), name);
    const QByteArray std_report = file_read(path("long.std"));
    // 2 × 1.5 million = 3 million report lines, one per input line.
    QCOMPARE(std_report.count('\n'), 2 * qsizetype(long_input_pairs));
    QVERIFY(
        std_report.startsWith("CASRZ 20040722261505 8.87Rc Abc\r\n"
                              "CASRZ 20040229250030 8.866Rc Abc\r\n"));
    // Ends with the second example line's report, so nothing was cut short.
    QVERIFY(std_report.endsWith("CASRZ 20040229250030 8.866Rc Abc\r\n"));
}

void main_window_test::run_close() {
    long_input_write(QStringLiteral("long.txt"));
    // Earlier reports, so the run must ask before replacing them.
    const QByteArray earlier_std = "earlier std report\r\n";
    const QByteArray earlier_vsnet = "earlier vsnet report\r\n";
    QVERIFY(file_write(path("long.std"), earlier_std));
    QVERIFY(file_write(path("long.vst"), earlier_vsnet));
    file_click(QStringLiteral("long.txt"));

    // The closer answers the replace question with Replace.
    box_closer closer(QStringLiteral("Replace"));
    QSignalSpy ended(form_.get(), &main_window::run_end);
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    // The question came and was answered inside the click.
    QCOMPARE(closer.seen.size(), 1);
    // Under way: both reports are being written.
    QTRY_COMPARE(unnamed_files_count(root_path_), 2);
    QVERIFY(form_->is_running());
    // close() is refused while the run goes; the window hides by itself once the run has stopped.
    QVERIFY(!form_->close());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->isVisible(), 10'000);
    // The stopped run still fires run_end once.
    QCOMPARE(ended.size(), 1);
    QVERIFY(!form_->is_running());
    // A stopped run shows no "end of procedure"; only the question was seen.
    QCOMPARE(closer.seen.size(), 1);
    // Stopping removes the temporaries and leaves the earlier reports untouched.
    QCOMPARE(temporaries_find(root_path_), QStringList());
    QCOMPARE(file_read(path("long.std")), earlier_std);
    QCOMPARE(file_read(path("long.vst")), earlier_vsnet);
}

void main_window_test::run_failure_data() {
    // A row types an input, clicks a file, or neither; "(empty)" means typing an empty name.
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
    QTest::newRow("input names a folder only") << "sub/"
                                               << ""
                                               << "no input file given";
    // The marker is needed because an empty typed_input means type nothing at all.
    QTest::newRow("input empty") << "(empty)"
                                 << ""
                                 << "no input file given";
}

void main_window_test::run_failure() {
    QFETCH(QString, typed_input);
    QFETCH(QString, clicked);
    QFETCH(QString, message);
    QVERIFY(file_write(path("bad.txt"), line_two_decimals +
                                            "\r\n01/00/04 01:00:00 060\r\n" +
                                            line_three_decimals + "\r\n"));
    QVERIFY(control<file_list>("file_list_view")->refresh().isEmpty());
    // Types the row's input, with "(empty)" turned into the empty text.
    if (!typed_input.isEmpty())
        text_type("input_path_edit", typed_input == QLatin1String("(empty)")
                                         ? QString()
                                         : typed_input);
    // Only the month row clicks a file; its name replaces whatever the box held.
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
    // Neither a report for bad.txt nor one named after the sub folder is left.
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

void main_window_test::drop_copies_data() {
    // possible is the drag's allowed actions; the modifiers decide the proposed one, checked
    // before any event is sent.
    QTest::addColumn<int>("possible");
    QTest::addColumn<int>("modifiers");  // what the user holds: the proposal
    QTest::addColumn<int>("proposed");
    QTest::addColumn<bool>("taken");
    // Copy, move and link all allowed.
    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("copy proposed")
        << all << int(Qt::NoModifier) << int(Qt::CopyAction) << true;
    QTest::newRow("move proposed, copy possible")
        << all << int(Qt::ShiftModifier) << int(Qt::MoveAction) << true;
    QTest::newRow("link proposed, copy possible")
        << all << int(Qt::ControlModifier | Qt::ShiftModifier)
        << int(Qt::LinkAction) << true;
    // When copy is not allowed, the drop must be refused.
    QTest::newRow("move only") << int(Qt::MoveAction) << int(Qt::NoModifier)
                               << int(Qt::MoveAction) << false;
    QTest::newRow("link only") << int(Qt::LinkAction) << int(Qt::NoModifier)
                               << int(Qt::LinkAction) << false;
}

// A drop is taken as a copy or not at all: a move would let the file
// manager delete the input once the window has it.
void main_window_test::drop_copies() {
    QFETCH(int, possible);
    QFETCH(int, modifiers);
    QFETCH(int, proposed);
    QFETCH(bool, taken);
    file_click(QStringLiteral("night1"));
    QMimeData mime;
    // The dragged file is sub/s2.txt; night1 was picked first.
    mime.setUrls({QUrl::fromLocalFile(path("sub/s2.txt"))});
    const QPoint over_files =
        control<QWidget>("file_list_view")->geometry().center();
    const auto actions = Qt::DropActions(possible);
    const auto held = Qt::KeyboardModifiers(modifiers);

    QDragEnterEvent enter(over_files, actions, &mime, Qt::LeftButton, held);
    // The proposal follows the modifiers: none gives Copy, Shift gives Move, Ctrl and Shift give
    // Link.
    QCOMPARE(int(enter.proposedAction()), proposed);
    QApplication::sendEvent(form_.get(), &enter);
    // Enter, move and drop are each accepted or refused alike.
    QCOMPARE(enter.isAccepted(), taken);
    QDragMoveEvent move(over_files, actions, &mime, Qt::LeftButton, held);
    QApplication::sendEvent(form_.get(), &move);
    QCOMPARE(move.isAccepted(), taken);
    QDropEvent drop(over_files, actions, &mime, Qt::LeftButton, held);
    QApplication::sendEvent(form_.get(), &drop);
    QCOMPARE(drop.isAccepted(), taken);
    if (taken) {
        // When taken, the action becomes Copy whatever was proposed.
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QCOMPARE(move.dropAction(), Qt::CopyAction);
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
    }
    QCOMPARE(text("input_path_edit")->text(),
             path(taken ? "sub/s2.txt" : "night1"));
    // The dragged file is still there.
    QVERIFY(QFile::exists(path("sub/s2.txt")));
}

void main_window_test::typed_names_resolve_data() {
    // %1 stands for the test's folder and is expanded before the name is typed.
    QTest::addColumn<QString>("typed");  // %1: the test's folder
    QTest::addColumn<QString>("std_box");
    QTest::addColumn<QString>("std_report");  // written, from the test's folder
    QTest::addColumn<int>("lines");           // in the report
    QTest::addColumn<QString>("message");
    // sub/lumdat.txt has one line where the working folder's has two, so a one-line report shows
    // which input was read.
    QTest::newRow("name in the folder shown")
        << "lumdat.txt"
        << "lumdat.std"
        << "sub/lumdat.std" << 1 << "end of procedure";
    // sub/inner/n.txt has three lines, inner/n.txt two.
    QTest::newRow("path below the folder shown")
        << "inner/n.txt"
        << "inner/n.std"
        << "sub/inner/n.std" << 3 << "end of procedure";
    // From sub, .. is the test folder: night1 there has two lines.
    QTest::newRow("path above the folder shown")
        << "../night1"
        << "../night1.std"
        << "night1.std" << 2 << "end of procedure";
    QTest::newRow("absolute path")
        << "%1/a.b.txt"
        << "%1/a.b.std"
        << "a.b.std" << 2 << "end of procedure";
    // inner is a folder of sub: the run fails naming sub/inner, and no report is written.
    QTest::newRow("folder in the folder shown")
        << "inner"
        << ""
        << "" << 0 << "%1/sub/inner: cannot read input: Is a directory";
}

// With the lists on sub, a relative name typed is taken in sub, not in the
// program's working folder, which holds files of the same names.
void main_window_test::typed_names_resolve() {
    QFETCH(QString, typed);
    QFETCH(QString, std_box);
    QFETCH(QString, std_report);
    QFETCH(int, lines);
    QFETCH(QString, message);
    // inner exists under sub and under the working folder alike, each with its own n.txt.
    QVERIFY(QDir(root_path_).mkpath(QStringLiteral("sub/inner")));
    QVERIFY(QDir(root_path_).mkpath(QStringLiteral("inner")));
    QVERIFY(file_write(path("sub/lumdat.txt"), line_two_decimals + "\r\n"));
    QVERIFY(file_write(path("sub/inner/n.txt"),
                       example_input + line_two_decimals + "\r\n"));
    QVERIFY(file_write(path("inner/n.txt"), example_input));
    folder_open(path("sub"), false);
    QCOMPARE(control<folder_list>("folder_list_view")->path(), path("sub"));
    // The working folder is still the test folder, not sub; the names typed must be taken in sub
    // all the same.
    QCOMPARE(QDir::currentPath(), root_path_);

    text_type("input_path_edit", message_expand(typed));
    // The std box shows the name as typed, relative, with no folder added.
    QCOMPARE(text("std_path_edit")->text(), message_expand(std_box));
    box_closer closer;
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, message_expand(message));
    // The one report written is the one named, made from the input named.
    QStringList written;
    // Every .std file anywhere in the test folder.
    QDirIterator walk(root_path_, {QStringLiteral("*.std")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        written.append(QDir(root_path_).relativeFilePath(walk.next()));
    // Exactly one report, or none for the failing row.
    QCOMPARE(written, std_report.isEmpty() ? QStringList()
                                           : QStringList({std_report}));
    // The line count tells which input file was converted.
    if (!std_report.isEmpty())
        QCOMPARE(file_read(path(std_report)).count('\n'), lines);
}

void main_window_test::replace_question_data() {
    // Reports written before the run, the answer given and the question expected.
    QTest::addColumn<QStringList>("earlier");  // reports there before
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");  // empty: none asked
    const QStringList both = {"lumdat.std", "lumdat.vst"};
    const QString both_asked =
        "lumdat.std and lumdat.vst already exist. Replace them?";
    QTest::newRow("both there, Cancel") << both << "Cancel" << both_asked;
    // An empty answer matches neither Cancel nor Replace, and the box has no OK, so it is closed
    // as Esc would close it.
    QTest::newRow("both there, Esc") << both << "" << both_asked;
    QTest::newRow("both there, Replace") << both << "Replace" << both_asked;
    QTest::newRow("std report there, Replace")
        << QStringList({"lumdat.std"}) << "Replace"
        << "lumdat.std already exists. Replace it?";
    QTest::newRow("vsnet report there, Cancel")
        << QStringList({"lumdat.vst"}) << "Cancel"
        << "lumdat.vst already exists. Replace it?";
    // With no earlier report no question comes, only the run's own box.
    QTest::newRow("neither there") << QStringList() << "" << "";
}

// Reports this window did not write are replaced only when the user says
// so; Cancel leaves every file as it was and writes none.
void main_window_test::replace_question() {
    QFETCH(QStringList, earlier);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    const QByteArray earlier_bytes = "earlier report\r\n";
    for (const QString& name : earlier)
        QVERIFY(file_write(path(name), earlier_bytes));
    // Every file name before the run, to prove that a cancelled run adds none.
    const QStringList before =
        QDir(root_path_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    file_click(QStringLiteral("lumdat.txt"));

    box_closer closer(answer);
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    // A run goes ahead when no question is asked or Replace is chosen.
    const bool replaces = question.isEmpty() || answer == "Replace";
    // One box for the question when asked, one for the run's end when it runs: Replace gives 2,
    // Cancel or Esc 1, no question 1.
    const qsizetype boxes = (question.isEmpty() ? 0 : 1) + (replaces ? 1 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(closer.seen.size(), boxes, 10'000);
    QTRY_VERIFY(!form_->is_running());
    // A wait and a second count, so a late box would be caught.
    QTest::qWait(30);
    QCOMPARE(closer.seen.size(), boxes);
    if (!question.isEmpty()) {
        const box_seen& asked = closer.seen[0];
        QCOMPARE(asked.title, QStringLiteral("lumdat2std"));
        QCOMPARE(asked.text, question);
        QCOMPARE(asked.icon, QMessageBox::Question);
        QStringList buttons = asked.buttons;
        // Sorted, since the box's left-to-right order is the style's choice.
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Cancel", "Replace"}));
        // Cancel is the default, so Enter does not replace.
        QCOMPARE(asked.default_button, QStringLiteral("Cancel"));
    }
    if (replaces) {
        QCOMPARE(closer.seen.last().text, QStringLiteral("end of procedure"));
        QCOMPARE(file_read(path("lumdat.std")).left(6), QByteArray("CASRZ "));
        QCOMPARE(file_read(path("lumdat.vst")).left(6), QByteArray("CASRZ "));
    } else {
        for (const QString& name : earlier)
            QCOMPARE(file_read(path(name)), earlier_bytes);
        // No file was added or removed.
        QCOMPARE(
            QDir(root_path_).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            before);
    }
    QVERIFY(temporaries_find(root_path_).isEmpty());
    // Afterwards OK has the focus, whichever way the box was answered.
    QTRY_COMPARE(form_->focusWidget(),
                 static_cast<QWidget*>(control<QPushButton>("ok_button")));
}

// What happens between a first run from lumdat.txt and the next.
enum class between_runs { value_change, typed_name, report_rewrite, other_input };

void main_window_test::replace_asked_again_data() {
    // Each row gives what changes between two runs and the question the second run must ask, if
    // any.
    QTest::addColumn<int>("between");
    QTest::addColumn<QString>("question");  // empty: none asked
    QTest::newRow("same night, value changed")
        << int(between_runs::value_change) << "";
    QTest::newRow("same night, its name typed")
        << int(between_runs::typed_name) << "";
    // The std report changed on disk since this window wrote it, so the window asks again.
    QTest::newRow("report rewritten by another program")
        << int(between_runs::report_rewrite)
        << "lumdat.std already exists. Replace it?";
    // A different input whose reports take the same names.
    QTest::newRow("other input, same report names")
        << int(between_runs::other_input)
        << "lumdat.std and lumdat.vst already exist. Replace them?";
}

// The window does not ask about reports it wrote itself from the same
// input, however the input is named again; it asks about any other.
void main_window_test::replace_asked_again() {
    QFETCH(int, between);
    QFETCH(QString, question);
    file_click(QStringLiteral("lumdat.txt"));
    // Any question is answered Cancel.
    box_closer closer(QStringLiteral("Cancel"));
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
    // The first run's std report, compared with the second's below.
    const QByteArray first_std = file_read(path("lumdat.std"));

    switch (between_runs(between)) {
        case between_runs::value_change:
            text_type("reference_magnitude_edit", QStringLiteral("11.0"));
            break;
        case between_runs::typed_name:
            text_type("input_path_edit", QStringLiteral("lumdat.txt"));
            break;
        case between_runs::report_rewrite:
            QVERIFY(file_write(path("lumdat.std"), "edited by hand\r\n"));
            break;
        case between_runs::other_input:
            QVERIFY(file_write(path("lumdat"), example_input));
            text_type("input_path_edit", QStringLiteral("lumdat"));
            break;
    }
    // Contents just before the second run, for the cancelled rows.
    const QByteArray std_before = file_read(path("lumdat.std"));
    const QByteArray vsnet_before = file_read(path("lumdat.vst"));
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 2);
    if (question.isEmpty()) {
        QCOMPARE(closer.seen[1].text, QStringLiteral("end of procedure"));
        // Magnitude 11.0 against 10.0: 8.87 rises by one to 9.87.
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

void main_window_test::quit_request_data() {
    // One row with no run and one during a run on the long input.
    QTest::addColumn<bool>("running");
    QTest::newRow("no run") << false;
    QTest::newRow("during a run") << true;
}

// Asked to end (by a signal), the window lets the program end at once, or
// once its run has stopped and removed its temporaries.
void main_window_test::quit_request() {
    QFETCH(bool, running);
    const QByteArray earlier_std = "earlier std report\r\n";
    const QByteArray earlier_vsnet = "earlier vsnet report\r\n";
    // Replace, since the long input's reports already exist.
    box_closer closer(QStringLiteral("Replace"));
    if (running) {
        long_input_write(QStringLiteral("long.txt"));
        QVERIFY(file_write(path("long.std"), earlier_std));
        QVERIFY(file_write(path("long.vst"), earlier_vsnet));
        file_click(QStringLiteral("long.txt"));
        QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
        // Both reports open: the run is well under way.
        QTRY_COMPARE(unnamed_files_count(root_path_), 2);
        QVERIFY(form_->is_running());
    }
    QSignalSpy ready(form_.get(), &main_window::quit_ready);
    // Called directly, as a quit signal handler would call it.
    form_->quit_request();
    if (running) {
        // During a run the window is not ready at once.
        QCOMPARE(ready.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 10'000);
        QVERIFY(!form_->is_running());
        // Once ready, the run has stopped, its temporaries are gone and the earlier reports are as
        // before.
        QCOMPARE(temporaries_find(root_path_), QStringList());
        QCOMPARE(file_read(path("long.std")), earlier_std);
        QCOMPARE(file_read(path("long.vst")), earlier_vsnet);
    }
    // Ready exactly once in both rows.
    QCOMPARE(ready.size(), 1);
    // No "end of procedure": only the question before the run, if any.
    QTest::qWait(30);
    // 30 ms for a late box: there must be no "end of procedure".
    QCOMPARE(closer.seen.size(), running ? 1 : 0);
}

}  // namespace lumdat

// Makes the QApplication and runs the slots in declaration order, with init and cleanup around
// each function and each data row.
QTEST_MAIN(lumdat::main_window_test)
#include "main_window_test.moc"
