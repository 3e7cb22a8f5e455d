// Tests of the main window's controls: where each sits, what it shows,
// the tab order, the keys and the focus, the start, and the input and
// report boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <string_view>
#include <vector>

#include "qt_files.hpp"
#include "window/drive_list.hpp"
#include "window/file_list.hpp"
#include "window/folder_list.hpp"
#include "window/main_window.hpp"
#include "window_fixture.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::file_write;

// One control as the window must show it at 96 dpi.
struct control_shown {
    // The control's objectName, also the data tag of its rows, which `controls()` uses to find the
    // widget.
    const char* name;
    // The class name as the meta-object gives it, namespace included for the project's own
    // classes.
    const char* kind;
    // The text shown at the start; empty for the three lists, for which `control_text` returns an
    // empty string.
    const char* text;
    // The place in the window's client area and the size, in pixels.
    QRect pixels;
    Qt::Alignment alignment;  // horizontal, for labels and boxes
    // Checked only on line edits; true for the two report boxes.
    bool read_only;
    // The place in the tab chain. `tab_order` sorts the non-labels by it, so the labels' numbers
    // are never visited.
    int tab;
};

// Short names for the alignment column; the rows with {} are buttons and lists, whose alignment is
// not checked.
constexpr Qt::Alignment left = Qt::AlignLeft;
constexpr Qt::Alignment right = Qt::AlignRight;

// clang-format off
const control_shown controls_shown[] = {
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

// The text a control shows, for the kinds that show one.
QString control_text(const QWidget* control) {
    // Labels, line edits and buttons (radio and push alike, through QAbstractButton) show a text.
    // Any other widget, such as the lists, gives an empty one, matching their empty text in the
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

// The window's controls, a fresh window in a fresh folder for every test.
class window_controls_test : public window_fixture {
    Q_OBJECT

private slots:
    // QtTest calls each slot once per row that its _data twin adds, and the slot reads the row's
    // columns with QFETCH.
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
    void typed_input_names_data();
    void typed_input_names();
    void report_boxes_copy_data();
    void report_boxes_copy();
};

void window_controls_test::controls_data() {
    // `alignment` is an int column; rows convert the Qt::Alignment flags with int(), and
    // `controls()` masks the widget's alignment the same way.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<int>("tab");
    for (const control_shown& row : controls_shown)
        QTest::newRow(row.name)
            << QString::fromLatin1(row.kind) << QString::fromLatin1(row.text)
            << row.pixels << int(row.alignment) << row.read_only << row.tab;
}

void window_controls_test::controls() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, pixels);
    QFETCH(int, alignment);
    QFETCH(bool, read_only);
    // The table's pixels hold only at 96 logical dpi, so a different setting fails here, before
    // any rectangle is compared.
    QCOMPARE(form_->logicalDpiX(), 96);
    const char* name = QTest::currentDataTag();
    auto* widget = control<QWidget>(name);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->window(), form_.get());
    // Places the control relative to the window, whatever its parent, and compares position and
    // size as one rectangle.
    QCOMPARE(QRect(widget->mapTo(form_.get(), QPoint()), widget->size()),
             pixels);
    QCOMPARE(control_text(widget), text);
    QVERIFY(widget->isEnabled());
    QVERIFY(widget->isVisible());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QCOMPARE(int(edit->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QCOMPARE(edit->isReadOnly(), read_only);
        // Every box, read-only or not, must be reachable by Tab, as `tab_order` also requires.
        QVERIFY(edit->focusPolicy() & Qt::TabFocus);
        // A report box looks like what cannot be typed in: painted on the
        // window's colour where a box to type in has its own.
        const QPalette palette = edit->palette();
        // The comparison's bool must equal `read_only`: a box shares the window's colour exactly
        // when it cannot be typed in.
        QCOMPARE(
            palette.color(QPalette::Base) == palette.color(QPalette::Window),
            read_only);
        // A file dropped on a box is picked, not typed in.
        QVERIFY(!edit->acceptDrops());
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        // Labels take no focus, which is why `tab_order` and `focus_shown_data` leave them out.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // Readable: the whole caption fits its box.
        const QFontMetrics metrics(label->font());
        // On failure, the message gives the measured width, to show how far the caption overflows.
        QVERIFY2(metrics.horizontalAdvance(text) <= pixels.width(),
                 qPrintable(QString::number(metrics.horizontalAdvance(text))));
        QVERIFY(metrics.height() <= pixels.height());
    }
    // OK is the table's only push button; it must be default without being auto-default.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QVERIFY(button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void window_controls_test::tab_order() {
    std::vector<control_shown> focusable;
    // Drops the labels, then sorts the rest by tab: comparison_button (0), check_button (1),
    // reference_magnitude_edit (2), drive_list_view (4) and so on up to colour_edit (19).
    for (const control_shown& row : controls_shown)
        if (std::string_view(row.kind) != "QLabel") focusable.push_back(row);
    std::sort(focusable.begin(), focusable.end(),
              [](const control_shown& a, const control_shown& b) {
                  return a.tab < b.tab;
              });
    QWidget* first = control<QWidget>(focusable.front().name);
    // The first control gets focus as if by Tab, so the chain starts where a user's would.
    first->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Around the whole chain and back to the first.
    focusable.push_back(focusable.front());
    // 13 controls plus the first again make 14 entries, so 13 Tab presses; the last must wrap from
    // colour_edit back to comparison_button.
    for (std::size_t i = 1; i < focusable.size(); ++i) {
        // The key goes to whatever holds the focus now, as a real Tab would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(),
                 QString::fromLatin1(focusable[i].name));
    }
}

void window_controls_test::window_frame() {
    QCOMPARE(form_->objectName(), QStringLiteral("main_window"));
    // The project's version, as CMake has it.
    QCOMPARE(form_->windowTitle(),
             QStringLiteral("lumdat to std / ver " LUMDAT_VERSION " / by rqz"));
    // Size, minimum and maximum are all equal, so the window cannot be resized.
    QCOMPARE(form_->size(), QSize(321, 407));
    QCOMPARE(form_->minimumSize(), QSize(321, 407));
    QCOMPARE(form_->maximumSize(), QSize(321, 407));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    const QIcon icon = form_->windowIcon();
    // The icon must offer a 32 by 32 image.
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));

    // Centred on the whole screen, halves rounded up.
    const QRect screen = form_->screen()->geometry();
    // frameGeometry includes the title bar and borders, so the outer window is what gets centred.
    const QSize outer = form_->frameGeometry().size();
    // Adding 1 before halving rounds a half up. A 1920-pixel screen and a 329-pixel frame leave
    // 1591, and (1591 + 1) / 2 gives 796 rather than 795.
    const QPoint centred(
        screen.x() + (screen.width() - outer.width() + 1) / 2,
        screen.y() + (screen.height() - outer.height() + 1) / 2);
    QCOMPARE(form_->frameGeometry().topLeft(), centred);
    // Once only: a window moved by its user stays where it was put.
    form_->move(centred + QPoint(5, 7));
    form_->hide();
    form_->show();
    // Waits until the window is on screen again before reading its place.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(form_->frameGeometry().topLeft(), centred + QPoint(5, 7));
}

void window_controls_test::ok_keys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("runs");
    struct key_row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    // Keypad Enter carries KeypadModifier, as the keypad's key arrives.
    const key_row keys[] = {{Qt::Key_Return, Qt::NoModifier, "Return"},
                            {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
                            {Qt::Key_Escape, Qt::NoModifier, "Esc"}};
    // Three focus places times three keys make 9 rows; only the two with OK focused and Return or
    // keypad Enter should run.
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
void window_controls_test::ok_keys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, runs);
    // `focus` holds an object name.
    auto* focused = form_->findChild<QWidget*>(focus);
    focused->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    // Counts OK's clicked signals, so a run must come from exactly one press.
    QSignalSpy pressed(control<QPushButton>("ok_button"),
                       &QPushButton::clicked);
    // `closer.seen` gathers the boxes shown while the key is handled and the run goes on.
    box_closer closer;
    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (runs) {
        // A run ends with one box saying end of procedure, and a std report that starts with the
        // star name from star_name_edit.
        QTRY_COMPARE(closer.seen.size(), 1);
        QTRY_VERIFY(!form_->is_running());
        QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
        QCOMPARE(file_read(path("lumdat.std")).left(6), QByteArray("CASRZ "));
    } else {
        // Waiting 30 ms gives a wrongly started run time to show; then there must be no box, no
        // run and no report file.
        QTest::qWait(30);
        QCOMPARE(closer.seen.size(), 0);
        QVERIFY(!form_->is_running());
        QVERIFY(!QFile::exists(path("lumdat.std")));
    }
    QCOMPARE(pressed.size(), runs ? 1 : 0);
    // No key, Esc included, may close or hide the window.
    QVERIFY(form_->isVisible());
}

void window_controls_test::focus_start() {
    auto* ok = control<QPushButton>("ok_button");
    // OK holds the focus as soon as the window is shown.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
    // Shown from the start, not only once a key has moved the focus.
    const QImage focused = ok->grab().toImage();
    control<QWidget>("comparison_button")->setFocus();
    QTRY_VERIFY(!ok->hasFocus());
    QVERIFY(ok->grab().toImage() != focused);
}

void window_controls_test::focus_shown_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("reason");
    for (const control_shown& row : controls_shown) {
        if (std::string_view(row.kind) == "QLabel") continue;
        QTest::addRow("%s, by key", row.name)
            << QString::fromLatin1(row.name) << int(Qt::TabFocusReason);
        QTest::addRow("%s, by mouse", row.name)
            << QString::fromLatin1(row.name) << int(Qt::MouseFocusReason);
    }
}

// Each control looks different with the focus than without it, however the
// focus came.
void window_controls_test::focus_shown() {
    QFETCH(QString, name);
    QFETCH(int, reason);
    auto* target = form_->findChild<QWidget*>(name);
    // `elsewhere` is OK for every target but OK itself, which uses comparison_button instead.
    QWidget* elsewhere =
        name == QLatin1String("ok_button")
            ? control<QWidget>("comparison_button")
            : static_cast<QWidget*>(control<QPushButton>("ok_button"));
    // A click elsewhere first, as a user's would.
    QTest::mouseClick(control<QWidget>("star_name_edit"), Qt::LeftButton);
    // `elsewhere` gets focus for the same reason the target will, so both pictures come about the
    // same way.
    elsewhere->setFocus(Qt::FocusReason(reason));
    QTRY_VERIFY(elsewhere->hasFocus());
    // The same widget is grabbed without focus and with it; any differing pixel passes.
    const QImage without = target->grab().toImage();
    target->setFocus(Qt::FocusReason(reason));
    QTRY_VERIFY(target->hasFocus());
    QVERIFY(target->grab().toImage() != without);
}

void window_controls_test::option_pair_data() {
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<bool>("by_key");
    QTest::addColumn<bool>("comparison");
    // c clicks comparison_button and k clicks check_button. The expected end follows the last
    // letter, and a lone c presses the one already checked.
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

void window_controls_test::option_pair() {
    QFETCH(QString, clicks);
    QFETCH(bool, by_key);
    QFETCH(bool, comparison);
    auto* comparison_button = control<QRadioButton>("comparison_button");
    auto* check_button = control<QRadioButton>("check_button");
    // Every test starts with the comparison star chosen.
    QVERIFY(comparison_button->isChecked());
    QVERIFY(!check_button->isChecked());
    for (const QChar which : clicks) {
        QRadioButton* button =
            which == QLatin1Char('c') ? comparison_button : check_button;
        // By key, the button gets focus first, since space acts on the focused one. By mouse, the
        // click lands 24 pixels in: comparison_button starts at 240 and is 97 wide, ending at 337,
        // past the window's 321.
        if (by_key) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            // The caption's start: both buttons reach past the window's edge.
            QTest::mouseClick(button, Qt::LeftButton, {},
                              QPoint(24, button->height() / 2));
        }
        QVERIFY(button->isChecked());
        // The bools add as 0 or 1, so exactly one button must be checked after every click.
        QCOMPARE(comparison_button->isChecked() + check_button->isChecked(), 1);
    }
    QCOMPARE(comparison_button->isChecked(), comparison);
    QCOMPARE(check_button->isChecked(), !comparison);
}

void window_controls_test::start_state() {
    // These are the default names of the input file and the reports before any choice.
    QCOMPARE(text("input_path_edit")->text(), QStringLiteral("lumdat.txt"));
    QCOMPARE(text("std_path_edit")->text(), QStringLiteral("lumdat.std"));
    QCOMPARE(text("vsnet_path_edit")->text(), QStringLiteral("lumdat.vst"));
    // Both lists start in `root_path_`, the fixture's starting folder.
    QCOMPARE(control<folder_list>("folder_list_view")->path(), root_path_);
    QCOMPARE(control<file_list>("file_list_view")->path(), root_path_);
    QVERIFY(control<file_list>("file_list_view")->selectedItems().isEmpty());
    auto* drives = control<drive_list>("drive_list_view");
    QCOMPARE(drives->itemText(0), QStringLiteral("/"));
    const QString root = drives->root();
    // Appending / keeps /home from passing as a root of /homework; / itself or `root_path_` also
    // pass. The message shows the root found.
    QVERIFY2(root == QLatin1String("/") || root_path_ == root ||
                 root_path_.startsWith(root + QLatin1Char('/')),
             qPrintable(root));
    QVERIFY(!form_->is_running());

    // OK works at once on the starting folder's lumdat.txt.
    box_closer closer;
    // Pressed with no file chosen, OK reads lumdat.txt in the starting folder.
    ok_press_and_wait(closer);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].text, QStringLiteral("end of procedure"));
    // Checks the first 32 bytes: the star name, the colour and observer code from the boxes, and a
    // line ending in a carriage return.
    QCOMPARE(file_read(path("lumdat.std")).left(32),
             QByteArray("CASRZ 20040722261505 8.87Rc Abc\r"));
}

void window_controls_test::typed_input_names_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("std_report");
    QTest::addColumn<QString>("vsnet_report");
    // Each report takes the typed name with its last extension, if any, replaced; dots in folder
    // names do not count.
    QTest::newRow("file name") << "other.txt"
                               << "other.std"
                               << "other.vst";
    QTest::newRow("no extension") << "night2"
                                  << "night2.std"
                                  << "night2.vst";
    QTest::newRow("dotted folder") << "obs.04/night1"
                                   << "obs.04/night1.std"
                                   << "obs.04/night1.vst";
    // Only the final .txt is replaced, so x.y stays.
    QTest::newRow("absolute, two dots") << "/data/x.y.txt"
                                        << "/data/x.y.std"
                                        << "/data/x.y.vst";
    // A folder, with or without its slash, the root and an empty name all leave both reports
    // empty.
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

void window_controls_test::typed_input_names() {
    QFETCH(QString, typed);
    QFETCH(QString, std_report);
    QFETCH(QString, vsnet_report);
    // Clicking night1 first fills the reports with full paths, so emptying them is a change the
    // test can see; typed names stay relative as typed.
    file_click(QStringLiteral("night1"));
    QCOMPARE(text("std_path_edit")->text(), path("night1.std"));
    text_type("input_path_edit", typed);
    QCOMPARE(text("std_path_edit")->text(), std_report);
    QCOMPARE(text("vsnet_path_edit")->text(), vsnet_report);
    // The report boxes take no typing.
    text("std_path_edit")->setFocus();
    // Typing into a read-only box must leave its text as it was.
    QTest::keyClicks(text("std_path_edit"), QStringLiteral("x"));
    QCOMPARE(text("std_path_edit")->text(), std_report);
}

void window_controls_test::report_boxes_copy_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("std report") << "std_path_edit";
    QTest::newRow("vsnet report") << "vsnet_path_edit";
}

void window_controls_test::report_boxes_copy() {
    QFETCH(QString, box);
    // The clicked name has two dots; each report keeps a.b. and differs only in extension.
    file_click(QStringLiteral("a.b.txt"));
    QLineEdit* edit = text(qPrintable(box));
    const QString shown = edit->text();
    QVERIFY(shown.startsWith(path("a.b.")));
    // A known clipboard text first, so the later comparison proves that Ctrl+C copied.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    // Ctrl+A must select the whole path.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), shown);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), shown);
    // Cutting and pasting change nothing.
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    // Cut, paste and Delete must leave the text of the read-only box unchanged.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), shown);
}

}  // namespace lumdat

// QTEST_MAIN builds the QApplication and runs every private slot; the moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(lumdat::window_controls_test)
#include "controls_test.moc"
