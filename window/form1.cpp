// The main window: input, reference and report settings, file picking, OK.
#include "form1.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <exception>
#include <iterator>

#include "conversion_error.hpp"
#include "conversion_run.hpp"
#include "dir_list.hpp"
#include "drive_list.hpp"
#include "error_text.hpp"
#include "file_list.hpp"
#include "form_values.hpp"
#include "path_compose.hpp"
#include "report_paths.hpp"
#include "window_geometry.hpp"

#include "lumdat2std.xpm"

namespace lumdat {
namespace {

// Names `widget` and places it at the rectangle given in twips.
template <typename Widget>
Widget* control_place(Widget* widget, const char* name, const QRect& twips,
                      double logical_dpi) {
    widget->setObjectName(QString::fromLatin1(name));
    // The rectangle is in twips, 1440 to the inch: at 96 logical dpi a pixel is 15 twips, so
    // Text1's {2280, 240, 1095, 270} becomes x 152, y 16, 73 by 18 pixels.
    widget->setGeometry(twips_rect_scale(twips, logical_dpi));
    return widget;
}

}  // namespace

// Customizing the hints keeps only the title, system menu, minimize and close buttons, so there is
// no maximize button to fight the fixed size set below.
Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("lumdat to std / ver 1.10 / by rqz"));
    setWindowIcon(QIcon(QPixmap(lumdat2std_xpm)));
    const double dpi = screen()->logicalDotsPerInch();
    // 4815 by 6105 twips is 321 by 407 pixels at 96 dpi; every control below is placed in the same
    // twip units.
    setFixedSize(twips_scale(4815, dpi), twips_scale(6105, dpi));
    // A 150-twip (10 px at 96 dpi) font keeps every label inside its box.
    QFont small = font();
    small.setPixelSize(twips_scale(150, dpi));
    setFont(small);

    Label1_ = control_place(
        new QLabel(QStringLiteral("comp. or check star mag."), this), "Label1",
        {120, 240, 2055, 255}, dpi);
    Text1_ = control_place(new QLineEdit(QStringLiteral("10.0"), this), "Text1",
                           {2280, 240, 1095, 270}, dpi);
    // Each handler clears the other button: exactly one is selected.
    Option1_ =
        control_place(new QRadioButton(QStringLiteral("comp. star"), this),
                      "Option1", {3600, 240, 1455, 255}, dpi);
    // Without auto-exclusivity a click on the button already checked unchecks it; Option1_Click
    // and Option2_Click check the clicked one again, so the pair never ends with neither selected.
    Option1_->setAutoExclusive(false);
    Option1_->setChecked(true);
    Option2_ =
        control_place(new QRadioButton(QStringLiteral("check star"), this),
                      "Option2", {3600, 480, 1335, 375}, dpi);
    Option2_->setAutoExclusive(false);
    Label6_ = control_place(new QLabel(QStringLiteral("star name"), this),
                            "Label6", {120, 600, 975, 255}, dpi);
    Text6_ = control_place(new QLineEdit(QStringLiteral("CASRZ"), this),
                           "Text6", {1080, 600, 2295, 270}, dpi);
    Label5_ = control_place(new QLabel(QStringLiteral("obs. code"), this),
                            "Label5", {120, 960, 855, 255}, dpi);
    Text5_ = control_place(new QLineEdit(QStringLiteral("Abc"), this), "Text5",
                           {1080, 960, 975, 270}, dpi);
    Label7_ = control_place(new QLabel(QStringLiteral("color"), this), "Label7",
                            {2520, 960, 615, 255}, dpi);
    Text7_ = control_place(new QLineEdit(QStringLiteral("Rc"), this), "Text7",
                           {3120, 960, 975, 270}, dpi);
    Label2_ = control_place(new QLabel(QStringLiteral("input file"), this),
                            "Label2", {120, 1440, 975, 255}, dpi);
    Text2_ = control_place(new QLineEdit(QStringLiteral("lumdat.txt"), this),
                           "Text2", {120, 1680, 4575, 270}, dpi);
    Text2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3_ = control_place(
        new QLabel(QStringLiteral("output file (std format)"), this), "Label3",
        {120, 2040, 2535, 255}, dpi);
    Text3_ = control_place(new QLineEdit(this), "Text3", {120, 2280, 4575, 270},
                           dpi);
    Text3_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The report boxes are only filled by File1_Click, from the input name.
    Text3_->setReadOnly(true);
    Label4_ = control_place(
        new QLabel(QStringLiteral("output file (vsnet format)"), this),
        "Label4", {120, 2640, 2175, 255}, dpi);
    Text4_ = control_place(new QLineEdit(this), "Text4", {120, 2880, 4575, 270},
                           dpi);
    Text4_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text4_->setReadOnly(true);
    File1_ = control_place(new file_list(this), "File1",
                           {120, 3240, 2295, 2790}, dpi);
    Drive1_ = control_place(new drive_list(this), "Drive1",
                            {2520, 3240, 2175, 300}, dpi);
    Dir1_ = control_place(new dir_list(this), "Dir1", {2520, 3600, 2175, 1980},
                          dpi);
    Command1_ = control_place(new QPushButton(QStringLiteral("OK"), this),
                              "Command1", {2880, 5640, 1455, 375}, dpi);
    Command1_->setAutoDefault(false);
    Command1_->setDefault(false);

    // The tab order follows this list, not the layout: the reference settings first, then the
    // lists and paths, OK, and only then observer code, star name and colour.
    QWidget* const tab_chain[] = {
        Option1_, Option2_, Text1_,    Drive1_, Dir1_,  File1_, Text2_,
        Text3_,   Text4_,   Command1_, Text5_,  Text6_, Text7_};
    for (std::size_t i = 1; i < std::size(tab_chain); ++i)
        setTabOrder(tab_chain[i - 1], tab_chain[i]);

    // The braces fill form_controls in its field order (window, input, std report, vsnet report,
    // comparison button, magnitude, star name, colour, observer), so swapping two line edits here
    // would feed the run the wrong box and still compile.
    values_ = new form_values({this, Text2_, Text3_, Text4_, Option1_, Text1_,
                               Text6_, Text7_, Text5_},
                              this);

    // The lists start on the current folder, before their handlers are
    // connected: the input name stays as typed until the user picks.
    Drive1_->volumes_read();
    // path_set returns an error text, empty on success; the file list is pointed at the folder
    // only when the folder list took it.
    start_failure_ = Dir1_->path_set(QDir::currentPath());
    if (start_failure_.isEmpty())
        start_failure_ = File1_->path_set(Dir1_->path());
    // Selects the volume holding the folder shown; Drive1_Change is not connected yet, so this
    // does not move the folder list.
    Drive1_->volume_follow(Dir1_->path());
    // Remembers the starting folder for its volume, so choosing that volume again later comes back
    // here.
    last_folders_.insert(Drive1_->volume_find(Dir1_->path()), Dir1_->path());

    connect(Option1_, &QRadioButton::clicked, this, &Form1::Option1_Click);
    connect(Option2_, &QRadioButton::clicked, this, &Form1::Option2_Click);
    connect(Command1_, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Drive1_, &QComboBox::currentIndexChanged, this,
            &Form1::Drive1_Change);
    connect(Dir1_, &dir_list::change, this, &Form1::Dir1_Change);
    connect(Dir1_, &dir_list::failure, this, &Form1::folder_failure_show);
    connect(File1_, &file_list::file_click, this, &Form1::File1_Click);
}

void Form1::Form_Load() {
    move(window_origin_centre(screen()->geometry(), frameGeometry().size()));
    // The zero-delay timer opens the box after the show event has returned, over the window
    // already on screen.
    if (!start_failure_.isEmpty())
        QTimer::singleShot(0, this,
                           [this] { folder_failure_show(start_failure_); });
}

void Form1::Option1_Click() {
    Option1_->setChecked(true);
    Option2_->setChecked(false);
}

void Form1::Option2_Click() {
    Option2_->setChecked(true);
    Option1_->setChecked(false);
}

void Form1::Command1_Click() {
    // The progress hook runs the event loop during the conversion, so a second OK click or a close
    // can arrive mid-run; running_ makes the click do nothing and tells closeEvent a run is going
    // on.
    if (running_) return;
    running_ = true;
    Command1_->setEnabled(false);
    try {
        // The conversion runs here on the window's thread; the request copies the controls' texts
        // once, so edits made during the run do not reach it.
        const run_result result =
            conversion_run(values_->request_make(), values_->progress_hook());
        // No end notice when the run reports it was stopped, as after a close request.
        if (!result.stopped) values_->notify("end of procedure");
    } catch (const conversion_error& error) {
        failure_show(error_text_make(error));
    } catch (const std::exception& error) {
        failure_show(QString::fromLocal8Bit(error.what()));
    }
    Command1_->setEnabled(true);
    running_ = false;
    // A close asked for during the run was ignored and set the stop flag; with running_ false
    // again it is repeated now and accepted.
    if (values_->stop_requested()) close();
}

void Form1::Drive1_Change() {
    const QString root = Drive1_->root();
    // The folder remembered for this volume, or its root if none was: with /mnt/data last left at
    // /mnt/data/obs, choosing it goes back to /mnt/data/obs.
    const QString target = last_folders_.value(root, root);
    QString error = Dir1_->path_set(target);
    // A remembered folder may have gone since; its volume's root may not.
    if (!error.isEmpty() && target != root) error = Dir1_->path_set(root);
    // Neither folder could be shown: the volume list is set back to the volume of Dir1_'s path, so
    // the two lists agree again.
    if (!error.isEmpty()) {
        Drive1_->volume_follow(Dir1_->path());
        folder_failure_show(error);
        return;
    }
    // A file list that cannot be read is only reported; the folder change stands and the input box
    // is still renamed.
    const QString file_error = File1_->path_set(Dir1_->path());
    if (!file_error.isEmpty()) folder_failure_show(file_error);
    file_name_set();
}

void Form1::Dir1_Change() {
    // Keeps the volume list on this folder's volume and remembers the folder for it, which
    // Drive1_Change reads back.
    Drive1_->volume_follow(Dir1_->path());
    last_folders_.insert(Drive1_->volume_find(Dir1_->path()), Dir1_->path());
    const QString error = File1_->path_set(Dir1_->path());
    if (!error.isEmpty()) folder_failure_show(error);
    file_name_set();
}

void Form1::File1_Click() {
    file_name_set();
    // report_paths_derive works on bytes, so the input name goes out through the file-name
    // encoding and the two results come back through it.
    const report_paths names =
        report_paths_derive(QFile::encodeName(Text2_->text()).toStdString());
    Text3_->setText(
        QFile::decodeName(QByteArray::fromStdString(names.std_path)));
    Text4_->setText(
        QFile::decodeName(QByteArray::fromStdString(names.vsnet_path)));
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimizing; loaded_
    // keeps Form_Load to the first show.
    if (loaded_ || event->spontaneous()) return;
    loaded_ = true;
    Form_Load();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The run stops at its next progress call; the window closes once it has.
        values_->stop_request();
        event->ignore();
        return;
    }
    event->accept();
}

void Form1::file_name_set() {
    // The input box is rebuilt from the file list's folder and file, replacing whatever was typed.
    Text2_->setText(input_path_compose(File1_->path(), File1_->file_name()));
}

// Conversion failures get a critical box; folder failures, below, get a warning box.
void Form1::failure_show(const QString& message) {
    QMessageBox::critical(this, QString::fromLatin1(program_name), message);
}

void Form1::folder_failure_show(const QString& message) {
    QMessageBox::warning(this, QString::fromLatin1(program_name), message);
}

}  // namespace lumdat
