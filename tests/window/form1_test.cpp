// Tests of the main window: its controls, file picking and runs, driven
// through the controls as a user would.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "dir_list.hpp"
#include "drive_list.hpp"
#include "file_list.hpp"
#include "form1.hpp"

namespace lumdat {
namespace {

// The two example input lines and the report lines they give with the
// window's starting values.
const QByteArray line_two_decimals =
    "23/07/04 02:14:50 030        -8.12       -9.10     -10.23";
// The second line carries three decimals where the first carries two; the expected reports keep
// each line's own count of decimals, 8.87 against 8.866.
const QByteArray line_three_decimals =
    "01/03/04 01:00:00 060        -8.123      -9.100      -10.234";
// Both lines end in CR LF, as every expected report line does too.
const QByteArray example_input =
    line_two_decimals + "\r\n" + line_three_decimals + "\r\n";
// The report lines after the star name.
const QByteArray std_rest_two = " 20040722261505 8.87Rc Abc";
// The same report tails as the whole lines in run_end_to_end_data, split off so that run_typing
// can rebuild each line under the star name it expects.
const QByteArray std_rest_three = " 20040229250030 8.866Rc Abc";
const QByteArray vsnet_rest_two = "   20040722.71881    8.87Rc   Abc.VSOLJ";
const QByteArray vsnet_rest_three = "   20040229.66701    8.866Rc   Abc.VSOLJ";

// Lines enough for a run to last well over the timers below.
constexpr int long_input_pairs = 250000;

// What a message box showed.
struct box_seen {
    // The box's window title, as the window set it.
    QString title;
    QString text;
    // Warning or Critical in the failure tests; the run's closing message is checked by its title
    // and text alone.
    QMessageBox::Icon icon;
};

// Closes every message box that comes up, by its OK button, and notes what
// it showed. Polls, since a modal box holds the caller inside its exec().
class box_closer : public QObject {
public:
    // The timer starts at once and fires every 10 ms while any event loop spins, including QTest
    // waits and a box's own exec(). It is a member, so it stops when the closer leaves scope.
    box_closer() {
        connect(&timer_, &QTimer::timeout, this, &box_closer::poll);
        timer_.start(10);
    }

    // One entry per box, in the order the boxes came up; tests compare its size and index into it.
    QList<box_seen> seen;

private:
    // A box is noted only while visible. Clicking OK or rejecting closes it, so the next poll no
    // longer finds it, and each box is noted once. Modal widgets other than message boxes are left
    // alone.
    void poll() {
        auto* box =
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        seen.append({box->windowTitle(), box->text(), box->icon()});
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QTimer timer_;
};

// On an open failure this returns a marker naming the path rather than empty bytes. A missing
// report then fails its QCOMPARE with a readable message, and never matches an expected empty
// content.
QByteArray file_read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(cannot open " + path.toUtf8() + ")";
    return file.readAll();
}

// True only when the file opened and every byte went out. WriteOnly truncates, so an existing file
// is replaced whole.
bool file_write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The run's temporaries left in `folder`.
QStringList temporaries_find(const QString& folder) {
    // The names start with a dot, so the Hidden flag is needed for them to be listed on Unix-like
    // systems.
    return QDir(folder).entryList({QStringLiteral(".*.tmp-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// One control as the window must show it at 96 dpi.
struct control_row {
    // The object name the window gives the control; it is also the data row's tag.
    const char* name;
    // The class name as the meta-object reports it, namespace included for the window's own list
    // types.
    const char* kind;
    const char* text;
    QRect pixels;
    // An empty value where the control has no alignment to check.
    Qt::Alignment alignment;  // horizontal, for labels and boxes
    // Checked only for line edits.
    bool read_only;
    // The control's place in the Tab chain. Only the order counts, and labels' numbers are
    // skipped, since labels take no focus.
    int tab;
};

// Short names so that the table rows fit on their lines.
constexpr Qt::Alignment left = Qt::AlignLeft;
constexpr Qt::Alignment right = Qt::AlignRight;

// clang-format off
const control_row control_rows[] = {
    {"Label1", "QLabel", "comp. or check star mag.",
     {8, 16, 137, 17}, left, false, 3},
    {"Text1", "QLineEdit", "10.0",
     {152, 16, 73, 18}, left, false, 2},
    {"Option1", "QRadioButton", "comp. star",
     {240, 16, 97, 17}, {}, false, 0},
    {"Option2", "QRadioButton", "check star",
     {240, 32, 89, 25}, {}, false, 1},
    {"Label6", "QLabel", "star name",
     {8, 40, 65, 17}, left, false, 17},
    {"Text6", "QLineEdit", "CASRZ",
     {72, 40, 153, 18}, left, false, 16},
    {"Label5", "QLabel", "obs. code",
     {8, 64, 57, 17}, left, false, 15},
    {"Text5", "QLineEdit", "Abc",
     {72, 64, 65, 18}, left, false, 14},
    {"Label7", "QLabel", "color",
     {168, 64, 41, 17}, left, false, 18},
    {"Text7", "QLineEdit", "Rc",
     {208, 64, 65, 18}, left, false, 19},
    {"Label2", "QLabel", "input file",
     {8, 96, 65, 17}, left, false, 9},
    {"Text2", "QLineEdit", "lumdat.txt",
     {8, 112, 305, 18}, right, false, 7},
    {"Label3", "QLabel", "output file (std format)",
     {8, 136, 169, 17}, left, false, 10},
    {"Text3", "QLineEdit", "",
     {8, 152, 305, 18}, right, true, 8},
    {"Label4", "QLabel", "output file (vsnet format)",
     {8, 176, 145, 17}, left, false, 11},
    {"Text4", "QLineEdit", "",
     {8, 192, 305, 18}, right, true, 12},
    {"File1", "lumdat::file_list", "",
     {8, 216, 153, 186}, {}, false, 6},
    {"Drive1", "lumdat::drive_list", "",
     {168, 216, 145, 20}, {}, false, 4},
    {"Dir1", "lumdat::dir_list", "",
     {168, 240, 145, 132}, {}, false, 5},
    {"Command1", "QPushButton", "OK",
     {192, 376, 97, 25}, {}, false, 13},
};
// clang-format on

// The text a control shows, for the kinds that show one.
QString control_text(const QWidget* control) {
    // The casts run from the most specific kind. QAbstractButton covers both the radio buttons and
    // the push button, and the three lists fall through to an empty string, matching "" in the
    // table.
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}

}  // namespace

// The main window, a fresh one in a fresh folder for every test.
class form1_test : public QObject {
    Q_OBJECT

private slots:
    // initTestCase records the folder that was current before any test, so that cleanup can go
    // back to it.
    void initTestCase();
    // Each test runs between init and cleanup, so no state carries over from one test to the next.
    void init();
    void cleanup();

    // QtTest runs each test once for every row its _data slot adds, and QFETCH reads that row's
    // columns.
    void controls_data();
    void controls();
    void tab_order();
    void window_frame();
    void command_keys_data();
    void command_keys();
    void option_pair_data();
    void option_pair();

    void start_state();
    void lists_content();
    void report_names_data();
    void report_names();
    void file_keys();
    void folder_change_keeps_reports_data();
    void folder_change_keeps_reports();
    void typing_keeps_reports();
    void root_folder();
    void drive_change();
    void folder_failure_data();
    void folder_failure();

    void run_end_to_end_data();
    void run_end_to_end();
    void run_typing();
    void run_close();
    void run_failure_data();
    void run_failure();

private:
    // findChild searches the whole tree by object name and type, and gives null when either does
    // not match.
    template <typename Control>
    Control* control(const char* name) const {
        return form_->findChild<Control*>(QString::fromLatin1(name));
    }
    QLineEdit* text(const char* name) const { return control<QLineEdit>(name); }
    // Joins without cleaning, so "sub/s2.txt" and "obs.04/night1" name the files init made.
    QString path(const QString& relative) const;
    void file_click(const QString& name);
    void folder_open(const QString& folder, bool by_key);
    void long_input_write(const QString& name);

    // The current folder before any test ran.
    QString start_folder_;
    // A new temporary folder for each test, removed with its contents when the pointer is reset.
    std::unique_ptr<QTemporaryDir> root_;
    // Canonical, with symbolic links resolved, so it compares equal to the paths the window shows
    // in its boxes and lists.
    QString root_path_;
    std::unique_ptr<Form1> form_;
};

void form1_test::initTestCase() { start_folder_ = QDir::currentPath(); }

// The fixture holds an extensionless file, a name with two dots, an upper-case name, and a hidden
// file and folder that the lists must leave out. It also has two subfolders, one of them with a
// dot in its name.
void form1_test::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    root_path_ = QFileInfo(root_->path()).canonicalFilePath();
    const QDir root(root_path_);
    // lumdat.txt is the name the input box starts with, so a run without a click finds it in the
    // current folder.
    QVERIFY(file_write(path("lumdat.txt"), example_input));
    for (const char* name : {"night1", "a.b.txt", ".hidden", "B.dat"})
        QVERIFY(file_write(path(QString::fromLatin1(name)), example_input));
    for (const char* name : {"sub", "obs.04", ".cache"})
        QVERIFY(root.mkdir(QString::fromLatin1(name)));
    for (const char* name : {"sub/s1.txt", "sub/s2.txt", "obs.04/night1"})
        QVERIFY(file_write(path(QString::fromLatin1(name)), example_input));
    // The window opens on the current folder, so it must be set before Form1 is built.
    QVERIFY(QDir::setCurrent(root_path_));

    form_ = std::make_unique<Form1>();
    form_->show();
    form_->activateWindow();
    // Focus and key tests need the window active, not merely shown.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// The window goes first, then the process leaves the temporary folder, and only then is that
// folder removed.
void form1_test::cleanup() {
    form_.reset();
    QDir::setCurrent(start_folder_);
    root_.reset();
}

QString form1_test::path(const QString& relative) const {
    return root_path_ + QLatin1Char('/') + relative;
}

// The name must match exactly, case included, and match once. Scrolling first keeps the item's
// rectangle inside the viewport, and the click goes to the viewport because item views take their
// mouse events there.
void form1_test::file_click(const QString& name) {
    auto* files = control<file_list>("File1");
    const QList<QListWidgetItem*> found =
        files->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable("no file " + name + " listed"));
    files->scrollToItem(found.first());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(found.first()).center());
}

// Entries are matched by their full path in path_role, not by shown text, since the shown name
// alone can repeat. The loop keeps the last match.
void form1_test::folder_open(const QString& folder, bool by_key) {
    auto* folders = control<dir_list>("Dir1");
    QListWidgetItem* entry = nullptr;
    for (int i = 0; i < folders->count(); ++i)
        if (folders->item(i)->data(dir_list::path_role).toString() == folder)
            entry = folders->item(i);
    QVERIFY2(entry, qPrintable("no entry for " + folder));
    folders->scrollToItem(entry);
    if (by_key) {
        // Return acts on the current entry, so focus and the current item are both set before the
        // key.
        folders->setFocus();
        folders->setCurrentItem(entry);
        QTest::keyClick(folders, Qt::Key_Return);
    } else {
        // As a mouse sends it: a click, then the second press as a double
        // click (QTest's double click alone is no press).
        const QPoint centre = folders->visualItemRect(entry).center();
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(folders->viewport(), Qt::LeftButton, {}, centre);
    }
}

// 250000 pairs make 500000 lines. Listing the folder again afterwards makes the new file
// clickable; path_set gives an empty string when it succeeds.
void form1_test::long_input_write(const QString& name) {
    QVERIFY(file_write(path(name), example_input.repeated(long_input_pairs)));
    QVERIFY(control<file_list>("File1")->path_set(root_path_).isEmpty());
}

// Alignment goes in as an int because the column needs a registered type. Each row's tag is the
// object name that controls() looks up.
void form1_test::controls_data() {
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

// The table's geometry holds at 96 dpi only, so a different dpi fails on the first comparison
// rather than on every rectangle.
void form1_test::controls() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, pixels);
    QFETCH(int, alignment);
    QFETCH(bool, read_only);
    QCOMPARE(form_->logicalDpiX(), 96);
    // The row tag is the control's object name, as set in controls_data.
    const char* name = QTest::currentDataTag();
    auto* widget = control<QWidget>(name);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->parentWidget(), form_.get());
    QCOMPARE(widget->geometry(), pixels);
    QCOMPARE(control_text(widget), text);
    QVERIFY(widget->isEnabled());
    QVERIFY(widget->isVisible());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // The vertical bits are masked off, since the table holds horizontal alignment only.
        QCOMPARE(int(edit->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QCOMPARE(edit->isReadOnly(), read_only);
        // Every line edit, the read-only ones included, must be reachable by Tab; tab_order walks
        // them in turn.
        QVERIFY(edit->focusPolicy() & Qt::TabFocus);
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        // Labels take no focus, which is why tab_order leaves them out of the chain.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // Readable: the whole caption fits its box.
        const QFontMetrics metrics(label->font());
        // The advance is printed on failure so that the caption's needed width shows in the log.
        QVERIFY2(metrics.horizontalAdvance(text) <= pixels.width(),
                 qPrintable(QString::number(metrics.horizontalAdvance(text))));
        QVERIFY(metrics.height() <= pixels.height());
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // Neither default nor auto-default, so Return and Enter in the window never press OK;
        // command_keys relies on this.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

// The chain sorted by tab runs Option1, Option2, Text1, Drive1, Dir1, File1, Text2, Text3, Text4,
// Command1, Text5, Text6, Text7.
void form1_test::tab_order() {
    std::vector<control_row> focusable;
    for (const control_row& row : control_rows)
        if (std::string_view(row.kind) != "QLabel") focusable.push_back(row);
    std::sort(focusable.begin(), focusable.end(),
              [](const control_row& a, const control_row& b) {
                  return a.tab < b.tab;
              });
    QWidget* first = control<QWidget>(focusable.front().name);
    // TabFocusReason makes the first focus look like a Tab arrival.
    first->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Around the whole chain and back to the first.
    focusable.push_back(focusable.front());
    // After the first is appended there are 14 entries, so 13 presses visit each control once and
    // the last press lands on the first again.
    for (std::size_t i = 1; i < focusable.size(); ++i) {
        // Each press goes to whichever widget holds focus now, so a control that skips ahead makes
        // the next name comparison fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(),
                 QString::fromLatin1(focusable[i].name));
    }
}

void form1_test::window_frame() {
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->windowTitle(),
             QStringLiteral("lumdat to std / ver 1.10 / by rqz"));
    // Equal minimum and maximum sizes fix the size, which fits the missing maximize button.
    QCOMPARE(form_->size(), QSize(321, 407));
    QCOMPARE(form_->minimumSize(), QSize(321, 407));
    QCOMPARE(form_->maximumSize(), QSize(321, 407));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    const QIcon icon = form_->windowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));

    // Centred on the whole screen, halves rounded up.
    const QRect screen = form_->screen()->geometry();
    const QSize outer = form_->frameGeometry().size();
    // Adding 1 before halving rounds up. A 1920-wide screen and a 321-wide frame give (1920 - 321
    // + 1) / 2 = 800, where plain halving gives 799.
    const QPoint centred(
        screen.x() + (screen.width() - outer.width() + 1) / 2,
        screen.y() + (screen.height() - outer.height() + 1) / 2);
    QCOMPARE(form_->frameGeometry().topLeft(), centred);
    // Once only: a window moved by its user stays where it was put.
    form_->move(centred + QPoint(5, 7));
    // Hiding and showing again must not centre the window a second time.
    form_->hide();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(form_->frameGeometry().topLeft(), centred + QPoint(5, 7));
}

// Three focus targets times three keys make nine rows, tagged like "Text1, Esc".
void form1_test::command_keys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    for (const char* name : {"Command1", "Text1", "Text2"}) {
        for (const auto& [key, key_name] : {std::pair{Qt::Key_Return, "Return"},
                                            std::pair{Qt::Key_Enter, "Enter"},
                                            std::pair{Qt::Key_Escape, "Esc"}})
            QTest::addRow("%s, %s", name, key_name)
                << QString::fromLatin1(name) << int(key);
    }
}

// No key may press OK, bring up a box or close the window, Escape included.
void form1_test::command_keys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    auto* focused = form_->findChild<QWidget*>(focus);
    focused->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    QSignalSpy pressed(control<QPushButton>("Command1"), &QPushButton::clicked);
    box_closer closer;
    QTest::keyClick(focused, Qt::Key(key));
    // About three polls of box_closer at 10 ms each, so a box opened by the key would be seen.
    QTest::qWait(30);
    QCOMPARE(pressed.size(), 0);
    QCOMPARE(closer.seen.size(), 0);
    QVERIFY(form_->isVisible());
}

// Each character in clicks is one click on Option1 or Option2. The expected state follows the last
// character: "21122" ends on 2, so the check star stays selected.
void form1_test::option_pair_data() {
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<bool>("by_key");
    QTest::addColumn<bool>("comparison");
    for (bool by_key : {false, true}) {
        const char* how = by_key ? "space" : "mouse";
        QTest::addRow("%s: selected one again", how) << "1" << by_key << true;
        QTest::addRow("%s: check star", how) << "2" << by_key << false;
        QTest::addRow("%s: check star twice", how) << "22" << by_key << false;
        QTest::addRow("%s: there and back", how) << "21" << by_key << true;
        QTest::addRow("%s: back and forth", how) << "2121" << by_key << true;
        QTest::addRow("%s: ending on check", how) << "21122" << by_key << false;
    }
}

// Both modes must give the same result, since either way the pair must behave as one exclusive
// choice.
void form1_test::option_pair() {
    QFETCH(QString, clicks);
    QFETCH(bool, by_key);
    QFETCH(bool, comparison);
    auto* option1 = control<QRadioButton>("Option1");
    auto* option2 = control<QRadioButton>("Option2");
    QVERIFY(option1->isChecked());
    QVERIFY(!option2->isChecked());
    for (const QChar which : clicks) {
        QRadioButton* button = which == QLatin1Char('1') ? option1 : option2;
        if (by_key) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            // The caption's start: both buttons reach past the window's edge.
            QTest::mouseClick(button, Qt::LeftButton, {},
                              QPoint(24, button->height() / 2));
        }
        // Clicking an already checked button leaves it checked, as the "1" row checks from the
        // start.
        QVERIFY(button->isChecked());
        // Exactly one of the pair is checked after every click, not only at the end.
        QCOMPARE(option1->isChecked() + option2->isChecked(), 1);
    }
    QCOMPARE(option1->isChecked(), comparison);
    QCOMPARE(option2->isChecked(), !comparison);
}

// The input box starts with a bare name and both report boxes start empty; only a file pick fills
// them with full paths.
void form1_test::start_state() {
    QCOMPARE(text("Text2")->text(), QStringLiteral("lumdat.txt"));
    QCOMPARE(text("Text3")->text(), QString());
    QCOMPARE(text("Text4")->text(), QString());
    QCOMPARE(control<dir_list>("Dir1")->path(), root_path_);
    QCOMPARE(control<file_list>("File1")->path(), root_path_);
    QVERIFY(control<file_list>("File1")->selectedItems().isEmpty());
    auto* drives = control<drive_list>("Drive1");
    QCOMPARE(drives->itemText(0), QStringLiteral("/"));
    // The drive list's root is "/" itself or a folder on the way to the test folder, whichever
    // volume the system reports for it.
    const QString root = drives->root();
    QVERIFY2(root == QLatin1String("/") || root_path_ == root ||
                 root_path_.startsWith(root + QLatin1Char('/')),
             qPrintable(root));
}

// Files are sorted without regard to case, so "B.dat" falls between "a.b.txt" and "lumdat.txt".
// Hidden names are left out of both lists.
void form1_test::lists_content() {
    auto* files = control<file_list>("File1");
    QStringList shown;
    for (int i = 0; i < files->count(); ++i)
        shown.append(files->item(i)->text());
    QCOMPARE(shown, QStringList({"a.b.txt", "B.dat", "lumdat.txt", "night1"}));

    auto* folders = control<dir_list>("Dir1");
    // For a root of /tmp/x the expected entries are "/", "/tmp", "/tmp/x", then /tmp/x/obs.04 and
    // /tmp/x/sub.
    QStringList expected = {QStringLiteral("/")};
    QString ancestor;
    for (const QString& name :
         root_path_.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        expected.append(ancestor += QLatin1Char('/') + name);
    expected.append({path("obs.04"), path("sub")});
    QStringList entries;
    for (int i = 0; i < folders->count(); ++i)
        entries.append(folders->item(i)->data(dir_list::path_role).toString());
    QCOMPARE(entries, expected);
    QCOMPARE(folders->currentItem()->data(dir_list::path_role).toString(),
             root_path_);
    // Each entry shows its folder's name, one step deeper than its parent;
    // the subfolders side by side, one step below the current folder.
    const int current_depth = int(expected.size()) - 3;
    for (int i = 0; i < folders->count(); ++i) {
        const QListWidgetItem* entry = folders->item(i);
        QCOMPARE(entry->text(),
                 i == 0 ? QStringLiteral("/") : expected[i].section('/', -1));
        QCOMPARE(entry->data(dir_list::depth_role).toInt(),
                 std::min(i, current_depth + 1));
    }
}

// Only the last extension is replaced, an extensionless name gets one added, and a dot in the
// folder name does not count as an extension.
void form1_test::report_names_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("std_report");
    QTest::addColumn<QString>("vsnet_report");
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

// The rows with a folder open it first by double click, so the pick happens in that folder's
// listing.
void form1_test::report_names() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, std_report);
    QFETCH(QString, vsnet_report);
    if (!folder.isEmpty()) {
        folder_open(path(folder), false);
        QCOMPARE(control<dir_list>("Dir1")->path(), path(folder));
    }
    file_click(file);
    const QString input =
        folder.isEmpty() ? file : folder + QLatin1Char('/') + file;
    QCOMPARE(text("Text2")->text(), path(input));
    QCOMPARE(text("Text3")->text(), path(std_report));
    QCOMPARE(text("Text4")->text(), path(vsnet_report));
    // A second click on the same file names it again after typing.
    text("Text2")->setText(QStringLiteral("typed"));
    // The file is already selected, so this checks that a click on the current item still refills
    // the box.
    file_click(file);
    QCOMPARE(text("Text2")->text(), path(input));
}

// Dir1 is followed by File1 in the Tab chain. Moving the current item by key picks a file just as
// a click does.
void form1_test::file_keys() {
    auto* files = control<file_list>("File1");
    control<QWidget>("Dir1")->setFocus();
    QTRY_VERIFY(control<QWidget>("Dir1")->hasFocus());
    QTest::keyClick(control<QWidget>("Dir1"), Qt::Key_Tab);
    QTRY_VERIFY(files->hasFocus());
    // Focus alone picks nothing.
    QCOMPARE(text("Text2")->text(), QStringLiteral("lumdat.txt"));
    // The steps and names run in parallel: the report names drop only the last extension of the
    // file picked, so "a.b.txt" gives "a.b".
    const std::pair<Qt::Key, const char*> steps[] = {{Qt::Key_Down, "a.b"},
                                                     {Qt::Key_Down, "B"},
                                                     {Qt::Key_End, "night1"},
                                                     {Qt::Key_Up, "lumdat"},
                                                     {Qt::Key_Home, "a.b"}};
    const QStringList names = {"a.b.txt", "B.dat", "night1", "lumdat.txt",
                               "a.b.txt"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        QTest::keyClick(files, steps[i].first);
        QCOMPARE(text("Text2")->text(), path(names[int(i)]));
        QCOMPARE(text("Text3")->text(),
                 path(QString::fromLatin1(steps[i].second) + ".std"));
        QCOMPARE(text("Text4")->text(),
                 path(QString::fromLatin1(steps[i].second) + ".vst"));
    }
}

// An empty folder means the test folder itself; the two parent rows return there from sub.
void form1_test::folder_change_keeps_reports_data() {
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

// A file is picked before the move so that the report boxes hold names from the starting folder.
void form1_test::folder_change_keeps_reports() {
    QFETCH(QString, start);
    QFETCH(QString, target);
    QFETCH(bool, by_key);
    const QString start_path = start.isEmpty() ? root_path_ : path(start);
    const QString target_path = target.isEmpty() ? root_path_ : path(target);
    if (!start.isEmpty()) folder_open(start_path, false);
    auto* files = control<file_list>("File1");
    QVERIFY(files->count() > 0);
    file_click(files->item(0)->text());
    const QString std_report = text("Text3")->text();
    const QString vsnet_report = text("Text4")->text();
    QVERIFY(std_report.startsWith(start_path + QLatin1Char('/')));

    folder_open(target_path, by_key);
    QCOMPARE(control<dir_list>("Dir1")->path(), target_path);
    QCOMPARE(files->path(), target_path);
    // Changing folders clears the pick. The input box then shows the new folder with a trailing
    // slash, while the report boxes keep pointing at the earlier folder.
    QVERIFY(files->selectedItems().isEmpty());
    QCOMPARE(text("Text2")->text(), target_path + QLatin1Char('/'));
    QCOMPARE(text("Text3")->text(), std_report);
    QCOMPARE(text("Text4")->text(), vsnet_report);
}

// Typing a new input name leaves the report names from the last pick as they were.
void form1_test::typing_keeps_reports() {
    file_click(QStringLiteral("night1"));
    QLineEdit* input = text("Text2");
    input->setFocus();
    // Selecting all first makes the typing replace the picked path instead of adding to it.
    input->selectAll();
    QTest::keyClicks(input, QStringLiteral("other.txt"));
    QCOMPARE(input->text(), QStringLiteral("other.txt"));
    QCOMPARE(text("Text3")->text(), path("night1.std"));
    QCOMPARE(text("Text4")->text(), path("night1.vst"));
    // The read-only boxes take no typing.
    QTest::keyClicks(text("Text3"), QStringLiteral("x"));
    QCOMPARE(text("Text3")->text(), path("night1.std"));
}

// At "/" the input box shows "/" with no slash added, unlike other folders, which end in one.
void form1_test::root_folder() {
    auto* folders = control<dir_list>("Dir1");
    folder_open(QStringLiteral("/"), false);
    QCOMPARE(folders->path(), QStringLiteral("/"));
    QCOMPARE(folders->count() > 0 && folders->item(0)->isSelected(), true);
    QCOMPARE(text("Text2")->text(), QStringLiteral("/"));
    auto* files = control<file_list>("File1");
    QCOMPARE(files->path(), QStringLiteral("/"));
    // A file of the root, where the root holds one: no doubled "/".
    if (files->count() > 0) {
        const QString name = files->item(0)->text();
        file_click(name);
        QCOMPARE(text("Text2")->text(), QLatin1Char('/') + name);
    }
}

// vol is a plain folder under the test folder, set up as a second volume. volume_follow puts the
// drive list on "/", the volume holding the test folder, before any change.
void form1_test::drive_change() {
    const QString volume = path("vol");
    QVERIFY(QDir(root_path_).mkpath(QStringLiteral("vol/inner")));
    auto* drives = control<drive_list>("Drive1");
    auto* folders = control<dir_list>("Dir1");
    auto* files = control<file_list>("File1");
    drives->volumes_set({QStringLiteral("/"), volume});
    drives->volume_follow(root_path_);
    file_click(QStringLiteral("lumdat.txt"));

    // A volume not shown before opens at its root.
    drives->setCurrentIndex(drives->findText(volume));
    QCOMPARE(folders->path(), volume);
    QCOMPARE(files->path(), volume);
    QCOMPARE(text("Text2")->text(), volume + QLatin1Char('/'));
    QCOMPARE(text("Text3")->text(), path("lumdat.std"));

    folder_open(volume + QStringLiteral("/inner"), false);
    QCOMPARE(drives->root(), volume);
    // Back to each volume's folder last shown.
    drives->setCurrentIndex(drives->findText(QStringLiteral("/")));
    QCOMPARE(folders->path(), root_path_);
    QCOMPARE(files->path(), root_path_);
    QCOMPARE(text("Text2")->text(), root_path_ + QLatin1Char('/'));
    drives->setCurrentIndex(drives->findText(volume));
    QCOMPARE(folders->path(), volume + QStringLiteral("/inner"));
    QCOMPARE(text("Text2")->text(), volume + QStringLiteral("/inner/"));
    // Leaving the volume through the folder list moves the drive along.
    folder_open(root_path_, false);
    QCOMPARE(drives->root(), QStringLiteral("/"));
    QCOMPARE(text("Text3")->text(), path("lumdat.std"));
}

// "gone" is listed but removed before it is opened; "novolume" is never made.
void form1_test::folder_failure_data() {
    QTest::addColumn<bool>("by_drive");
    QTest::addColumn<QString>("target");
    QTest::newRow("folder gone since listed") << false << "gone";
    QTest::newRow("volume that cannot be read") << true << "novolume";
}

// Listing the folders again between mkdir and rmdir leaves an entry for a folder that no longer
// exists.
void form1_test::folder_failure() {
    QFETCH(bool, by_drive);
    QFETCH(QString, target);
    auto* drives = control<drive_list>("Drive1");
    auto* folders = control<dir_list>("Dir1");
    auto* files = control<file_list>("File1");
    QVERIFY(QDir(root_path_).mkdir(QStringLiteral("gone")));
    QVERIFY(folders->path_set(root_path_).isEmpty());
    QVERIFY(QDir(root_path_).rmdir(QStringLiteral("gone")));
    file_click(QStringLiteral("night1"));
    const int entries = folders->count();
    const int volume = drives->currentIndex();

    box_closer closer;
    if (by_drive) {
        drives->volumes_set({QStringLiteral("/"), path(target)});
        // Following the test folder first puts the list on "/", so choosing the unreadable volume
        // is a real change.
        drives->volume_follow(root_path_);
        drives->setCurrentIndex(drives->findText(path(target)));
    } else {
        folder_open(path(target), false);
    }
    // One warning comes up, carrying the system's error text. After it, the lists, drive,
    // selection and input box are all as they were before the attempt.
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(closer.seen[0].text, "cannot read folder " + path(target) +
                                      ": No such file or directory");
    QCOMPARE(folders->path(), root_path_);
    QCOMPARE(folders->count(), entries);
    QCOMPARE(files->path(), root_path_);
    QCOMPARE(files->file_name(), QStringLiteral("night1"));
    QCOMPARE(drives->currentIndex(), volume);
    QCOMPARE(text("Text2")->text(), path("night1"));
    QVERIFY(form_->isVisible());
}

// Empty values leave the box as started: 10.0, CASRZ, Abc and Rc. The magnitudes agree with the
// typed one plus the last value of the line minus the third for a comparison star, or minus the
// second for a check star. For example, 10.0 - 10.23 + 9.10 = 8.87, and 11.5 - 10.23 + 8.12 =
// 9.39.
void form1_test::run_end_to_end_data() {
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
    // In the vsnet lines a two-digit magnitude takes one space fewer before it than a one-digit
    // magnitude: "   10.87" against "    8.87".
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

// The check star is chosen by mouse and only non-empty values are typed, each replacing the box's
// starting text. The file is picked last.
void form1_test::run_end_to_end() {
    QFETCH(bool, check_star);
    QFETCH(QString, magnitude);
    QFETCH(QString, star);
    QFETCH(QString, observer);
    QFETCH(QString, colour);
    QFETCH(QByteArray, std_report);
    QFETCH(QByteArray, vsnet_report);
    if (check_star) {
        auto* option2 = control<QRadioButton>("Option2");
        QTest::mouseClick(option2, Qt::LeftButton, {},
                          QPoint(24, option2->height() / 2));
    }
    const std::pair<const char*, QString> typed[] = {{"Text1", magnitude},
                                                     {"Text6", star},
                                                     {"Text5", observer},
                                                     {"Text7", colour}};
    for (const auto& [name, value] : typed) {
        if (value.isEmpty()) continue;
        text(name)->selectAll();
        QTest::keyClicks(text(name), value);
    }
    file_click(QStringLiteral("lumdat.txt"));

    // The closer must exist before the click, because the click returns only after the run has
    // ended and its box has been closed.
    box_closer closer;
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].title, QStringLiteral("lumdat2std"));
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
    QCOMPARE(file_read(path("lumdat.std")), std_report);
    QCOMPARE(file_read(path("lumdat.vst")), vsnet_report);
    // The input is left unchanged, and no temporaries remain in the folder after the run.
    QCOMPARE(file_read(path("lumdat.txt")), example_input);
    QVERIFY(temporaries_find(root_path_).isEmpty());
    QVERIFY(control<QPushButton>("Command1")->isEnabled());
}

// The 500000-line input makes the run outlast the 20 ms timer. The timer's lambda therefore runs
// inside the run, while the window still processes events.
void form1_test::run_typing() {
    long_input_write(QStringLiteral("long.txt"));
    file_click(QStringLiteral("long.txt"));
    auto* command = control<QPushButton>("Command1");
    QLineEdit* star = text("Text6");

    box_closer closer;
    bool typed = false;
    bool enabled_during_run = true;
    // The lambda runs on the event loop during the run, so it sees OK disabled and sends its click
    // and typing to the busy window.
    QTimer::singleShot(20, form_.get(), [&] {
        enabled_during_run = command->isEnabled();
        // A second press while the run is under way starts nothing.
        QTest::mouseClick(command, Qt::LeftButton);
        star->selectAll();
        QTest::keyClicks(star, QStringLiteral("RZCAS"));
        typed = true;
    });
    QTest::mouseClick(command, Qt::LeftButton);
    QVERIFY2(typed, "the run ended before the window handled any typing");
    QVERIFY(!enabled_during_run);
    QVERIFY(command->isEnabled());
    // A single closing box shows that the second press started no run of its own.
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));

    // Splitting on LF leaves each line's CR at its end and one empty piece after the last line
    // end, so 500000 lines give 500001 pieces.
    const QList<QByteArray> std_lines = file_read(path("long.std")).split('\n');
    const QList<QByteArray> vsnet_lines =
        file_read(path("long.vst")).split('\n');
    const qsizetype count = 2 * qsizetype(long_input_pairs);
    QCOMPARE(std_lines.size(), count + 1);  // after the last line end: nothing
    QCOMPARE(vsnet_lines.size(), count + 1);
    QVERIFY(std_lines.last().isEmpty());
    // The run took its values when OK was pressed: what is typed during
    // it changes no line.
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray name = "CASRZ";
        // The input starts with the two-decimal line, so even indexes hold two-decimal lines.
        const bool two = i % 2 == 0;
        const QByteArray std_expected =
            name + (two ? std_rest_two : std_rest_three) + '\r';
        const QByteArray vsnet_expected =
            name + (two ? vsnet_rest_two : vsnet_rest_three) + '\r';
        // The first wrong line fails with its one-based number and both reports' text, instead of
        // a comparison of two whole files.
        if (std_lines[i] != std_expected || vsnet_lines[i] != vsnet_expected)
            QFAIL(qPrintable(QStringLiteral("line %1: \"%2\" / \"%3\"")
                                 .arg(i + 1)
                                 .arg(QString::fromLatin1(std_lines[i]),
                                      QString::fromLatin1(vsnet_lines[i]))));
    }
}

// Both reports already exist before the run, so the test can show that a run cut short leaves them
// as they were.
void form1_test::run_close() {
    long_input_write(QStringLiteral("long.txt"));
    const QByteArray earlier_std = "earlier std report\r\n";
    const QByteArray earlier_vsnet = "earlier vsnet report\r\n";
    QVERIFY(file_write(path("long.std"), earlier_std));
    QVERIFY(file_write(path("long.vst"), earlier_vsnet));
    file_click(QStringLiteral("long.txt"));

    box_closer closer;
    QStringList temporaries_during_run;
    // The window is closed in the middle of the run, after the folder has been listed.
    QTimer::singleShot(20, form_.get(), [&] {
        temporaries_during_run = temporaries_find(root_path_);
        form_->close();
    });
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    // Two temporaries exist during the run, one per report. The earlier reports are still
    // untouched after the close, the temporaries are gone, and no box comes up.
    QCOMPARE(temporaries_during_run.size(), 2);
    QVERIFY(!form_->isVisible());
    QCOMPARE(closer.seen.size(), 0);
    QCOMPARE(temporaries_find(root_path_), QStringList());
    QCOMPARE(file_read(path("long.std")), earlier_std);
    QCOMPARE(file_read(path("long.vst")), earlier_vsnet);
}

// typed_input is typed into the input box, and clicked is picked in the file list. A %1 in the
// message stands for the test folder.
void form1_test::run_failure_data() {
    QTest::addColumn<QString>("typed_input");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("message");
    // A typed name fills no report box, yet the message concerns the input, so the input is opened
    // before the report name is checked.
    QTest::newRow("input missing")
        << "missing.txt"
        << ""
        << "missing.txt: cannot open input: No such file or directory";
    // With no pick, the box still holds "lumdat.txt", which exists in the current folder; only the
    // empty std report name stops the run.
    QTest::newRow("OK before any file was clicked")
        << ""
        << ""
        << "no file name given for the std report";
    // bad.txt is picked by click, so the message names it by its full path.
    QTest::newRow("a month that is none")
        << ""
        << "bad.txt"
        << "%1/bad.txt, line 2: month 00 is not a month (01 to 12)";
    // "sub" is a folder in the current folder, so it fails at reading rather than at opening.
    QTest::newRow("input is a folder")
        << "sub"
        << ""
        << "sub: cannot read input: Is a directory";
}

void form1_test::run_failure() {
    QFETCH(QString, typed_input);
    QFETCH(QString, clicked);
    QFETCH(QString, message);
    // The middle line has month 00. The valid first line before it still leaves no bad.std behind.
    QVERIFY(file_write(path("bad.txt"), line_two_decimals +
                                            "\r\n01/00/04 01:00:00 060\r\n" +
                                            line_three_decimals + "\r\n"));
    // Listing the folder again makes bad.txt clickable.
    QVERIFY(control<file_list>("File1")->path_set(root_path_).isEmpty());
    if (!typed_input.isEmpty()) {
        text("Text2")->selectAll();
        QTest::keyClicks(text("Text2"), typed_input);
    }
    if (!clicked.isEmpty()) file_click(clicked);
    auto* command = control<QPushButton>("Command1");

    box_closer closer;
    QTest::mouseClick(command, Qt::LeftButton);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].title, QStringLiteral("lumdat2std"));
    QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(closer.seen[0].text, message.contains(QLatin1String("%1"))
                                      ? message.arg(root_path_)
                                      : message);
    QVERIFY(form_->isVisible());
    QVERIFY(command->isEnabled());
    // A failed run leaves no report and no temporaries, and the window stays open with OK enabled.
    QVERIFY(!QFile::exists(path("bad.std")));
    QVERIFY(temporaries_find(root_path_).isEmpty());

    // Still usable: the next run goes through.
    file_click(QStringLiteral("lumdat.txt"));
    QTest::mouseClick(command, Qt::LeftButton);
    QCOMPARE(closer.seen.size(), 2);
    QCOMPARE(closer.seen[1].text, QStringLiteral("end of procedure"));
    QCOMPARE(file_read(path("lumdat.std")).left(6), QByteArray("CASRZ "));
}

}  // namespace lumdat

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(lumdat::form1_test)
#include "form1_test.moc"
