// The main window: input, reference and report settings, file picking, OK.
#include "main_window.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <iterator>

#include "conversion_error.hpp"
#include "drive_list.hpp"
#include "error_text.hpp"
#include "file_list.hpp"
#include "focus_mark.hpp"
#include "folder_browser.hpp"
#include "folder_list.hpp"
#include "path_compose.hpp"
#include "reference_magnitude.hpp"
#include "report_paths.hpp"
#include "run_job.hpp"
#include "window_geometry.hpp"

#include "lumdat2std.xpm"

namespace lumdat {
namespace {

// Names `widget` and places it at the rectangle given in twips of the
// window, whichever of the window's widgets holds it.
template <typename Widget>
Widget* control_place(Widget* widget, const char* name, const QRect& twips,
                      double logical_dpi) {
    widget->setObjectName(QString::fromLatin1(name));
    const QPoint holder =
        widget->parentWidget()->mapTo(widget->window(), QPoint());
    widget->setGeometry(
        twips_rect_scale(twips, logical_dpi).translated(-holder));
    return widget;
}

// Makes `edit` a box the user reads but does not type in: read-only (no
// caret, the text still selectable and copyable) and painted on the
// window's colour, as the platform paints what cannot be edited.
void read_only_look(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base,
                         palette.color(group, QPalette::Window));
    edit->setPalette(palette);
}

// The path of the first local file or folder `mime` carries, or an empty
// text.
QString first_local_path(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return url.toLocalFile();
    return {};
}

std::string path_bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::string text_bytes(const QLineEdit* edit) {
    return edit->text().toLocal8Bit().toStdString();
}

// True when the input box names no file: it is empty, or names a folder
// by its ending "/".
bool input_is_missing(const QString& input) {
    return input.isEmpty() || input.endsWith(QLatin1Char('/'));
}

// True when `event` carries a local file or folder and may be a copy.
bool drop_is_copy(const QDropEvent* event) {
    return (event->possibleActions() & Qt::CopyAction) &&
           !first_local_path(event->mimeData()).isEmpty();
}

}  // namespace

main_window::main_window(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(
        QStringLiteral("lumdat to std / ver " LUMDAT_VERSION " / by rqz"));
    setWindowIcon(QIcon(QPixmap(lumdat2std_xpm)));
    setAcceptDrops(true);
    const double dpi = screen()->logicalDotsPerInch();
    setFixedSize(twips_scale(4815, dpi), twips_scale(6105, dpi));
    // A 150-twip (10 px at 96 dpi) font keeps every label inside its box.
    QFont small = font();
    small.setPixelSize(twips_scale(150, dpi));
    setFont(small);

    reference_magnitude_label_ = control_place(
        new QLabel(QStringLiteral("comp. or check star mag."), this),
        "reference_magnitude_label", {120, 240, 2055, 255}, dpi);
    reference_magnitude_edit_ =
        control_place(new QLineEdit(QStringLiteral("10.0"), this),
                      "reference_magnitude_edit", {2280, 240, 1095, 270}, dpi);
    // Not auto-exclusive: Qt lets Tab reach only the checked button of an
    // exclusive group, and the tab order visits both; instead each click
    // handler clears the other button, so exactly one is selected.
    comparison_button_ =
        control_place(new QRadioButton(QStringLiteral("comp. star"), this),
                      "comparison_button", {3600, 240, 1455, 255}, dpi);
    comparison_button_->setAutoExclusive(false);
    comparison_button_->setChecked(true);
    check_button_ =
        control_place(new QRadioButton(QStringLiteral("check star"), this),
                      "check_button", {3600, 480, 1335, 375}, dpi);
    check_button_->setAutoExclusive(false);
    star_name_label_ =
        control_place(new QLabel(QStringLiteral("star name"), this),
                      "star_name_label", {120, 600, 975, 255}, dpi);
    star_name_edit_ =
        control_place(new QLineEdit(QStringLiteral("CASRZ"), this),
                      "star_name_edit", {1080, 600, 2295, 270}, dpi);
    observer_label_ =
        control_place(new QLabel(QStringLiteral("obs. code"), this),
                      "observer_label", {120, 960, 855, 255}, dpi);
    observer_edit_ = control_place(new QLineEdit(QStringLiteral("Abc"), this),
                                   "observer_edit", {1080, 960, 975, 270}, dpi);
    colour_label_ = control_place(new QLabel(QStringLiteral("color"), this),
                                  "colour_label", {2520, 960, 615, 255}, dpi);
    colour_edit_ = control_place(new QLineEdit(QStringLiteral("Rc"), this),
                                 "colour_edit", {3120, 960, 975, 270}, dpi);
    input_path_label_ =
        control_place(new QLabel(QStringLiteral("input file"), this),
                      "input_path_label", {120, 1440, 975, 255}, dpi);
    input_path_edit_ =
        control_place(new QLineEdit(QStringLiteral("lumdat.txt"), this),
                      "input_path_edit", {120, 1680, 4575, 270}, dpi);
    input_path_edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    std_path_label_ = control_place(
        new QLabel(QStringLiteral("output file (std format)"), this),
        "std_path_label", {120, 2040, 2535, 255}, dpi);
    std_path_edit_ = control_place(new QLineEdit(this), "std_path_edit",
                                   {120, 2280, 4575, 270}, dpi);
    std_path_edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    read_only_look(std_path_edit_);
    vsnet_path_label_ = control_place(
        new QLabel(QStringLiteral("output file (vsnet format)"), this),
        "vsnet_path_label", {120, 2640, 2175, 255}, dpi);
    vsnet_path_edit_ = control_place(new QLineEdit(this), "vsnet_path_edit",
                                     {120, 2880, 4575, 270}, dpi);
    vsnet_path_edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    read_only_look(vsnet_path_edit_);
    browser_ = control_place(new folder_browser(this), "folder_browser",
                             {120, 3240, 4575, 2790}, dpi);
    control_place(browser_->files(), "file_list_view",
                  {120, 3240, 2295, 2790}, dpi);
    control_place(browser_->drives(), "drive_list_view",
                  {2520, 3240, 2175, 300}, dpi);
    control_place(browser_->folders(), "folder_list_view",
                  {2520, 3600, 2175, 1980}, dpi);
    ok_button_ = control_place(new focus_button(QStringLiteral("OK"), this),
                               "ok_button", {2880, 5640, 1455, 375}, dpi);
    // Enter on OK presses it; Enter elsewhere presses nothing.
    ok_button_->setAutoDefault(false);
    ok_button_->setDefault(true);
    // OK has the focus from the start.
    ok_button_->setFocus(Qt::OtherFocusReason);

    // A file dropped anywhere on the window is picked, even over a box
    // that would otherwise take the dropped path as typed text.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setAcceptDrops(false);

    QWidget* const tab_chain[] = {
        comparison_button_, check_button_,     reference_magnitude_edit_,
        browser_->drives(), browser_->folders(), browser_->files(),
        input_path_edit_,   std_path_edit_,    vsnet_path_edit_,
        ok_button_,         observer_edit_,    star_name_edit_,
        colour_edit_};
    for (std::size_t i = 1; i < std::size(tab_chain); ++i)
        setTabOrder(tab_chain[i - 1], tab_chain[i]);

    job_ = new run_job(this);

    // The lists start on the current folder, before their handlers are
    // connected: the input name stays as typed until the user picks.
    start_failure_ = browser_->start(QDir::currentPath());

    connect(comparison_button_, &QRadioButton::clicked, this,
            &main_window::comparison_click);
    connect(check_button_, &QRadioButton::clicked, this,
            &main_window::check_click);
    connect(ok_button_, &QPushButton::clicked, this, &main_window::ok_click);
    connect(browser_, &folder_browser::folder_change, this,
            &main_window::folder_change);
    connect(browser_, &folder_browser::file_pick, this,
            &main_window::file_pick);
    connect(browser_, &folder_browser::failure, this,
            &main_window::folder_failure_show);
    connect(input_path_edit_, &QLineEdit::textChanged, this,
            &main_window::input_change);
    connect(job_, &run_job::finish, this, &main_window::run_finish);

    // The reports of the starting "lumdat.txt": OK works at once.
    input_change();
}

main_window::~main_window() = default;

bool main_window::is_running() const { return job_->is_running(); }

void main_window::window_load() {
    move(window_origin_centre(screen()->geometry(), frameGeometry().size()));
    if (!start_failure_.isEmpty())
        QTimer::singleShot(0, this,
                           [this] { folder_failure_show(start_failure_); });
}

void main_window::comparison_click() {
    comparison_button_->setChecked(true);
    check_button_->setChecked(false);
}

void main_window::check_click() {
    check_button_->setChecked(true);
    comparison_button_->setChecked(false);
}

void main_window::ok_click() {
    if (job_->is_running()) return;
    run_request request = request_make();
    // Refused here, before anything is written or any control changes.
    try {
        request.reference =
            reference_magnitude_read(text_bytes(reference_magnitude_edit_));
        if (input_is_missing(input_path_edit_->text()))
            throw conversion_error({}, 0, ENOENT, "no input file given");
        if (input_is_folder(input_path_edit_->text()))
            throw system_error_make(request.input_path, EISDIR,
                                    "cannot read input");
    } catch (const conversion_error& error) {
        failure_show(error_text_make(error));
        focus_restore();
        return;
    }
    run_input_ = typed_resolve(input_path_edit_->text());
    run_reports_ = {typed_resolve(std_path_edit_->text()),
                    typed_resolve(vsnet_path_edit_->text())};
    const QStringList foreign = written_.foreign_find(run_input_, run_reports_);
    if (!foreign.isEmpty() && !replace_confirm(foreign)) {
        focus_restore();
        return;
    }
    run_controls_enable(false);
    job_->start(std::move(request));
}

void main_window::folder_change(const QString& folder) {
    input_path_edit_->setText(input_path_compose(folder, {}));
}

void main_window::file_pick(const QString& path) {
    input_path_edit_->setText(path);
}

void main_window::input_change() {
    const QString input = input_path_edit_->text();
    if (input_is_missing(input) || input_is_folder(input)) {
        std_path_edit_->clear();
        vsnet_path_edit_->clear();
        return;
    }
    const report_paths names = report_paths_derive(path_bytes(input));
    std_path_edit_->setText(
        QFile::decodeName(QByteArray::fromStdString(names.std_path)));
    vsnet_path_edit_->setText(
        QFile::decodeName(QByteArray::fromStdString(names.vsnet_path)));
}

void main_window::file_drop(const QString& path) {
    browser_->path_show(path);
}

void main_window::quit_request() {
    quit_pending_ = true;
    if (job_->is_running()) {
        // As for a close: the run stops at its next progress call and
        // removes its temporaries; run_finish goes on from there.
        job_->stop_request();
        return;
    }
    emit quit_ready();
}

void main_window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each control shows when it has the focus, not only once a key has
    // moved it: Qt clears this on every show.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (loaded_ || event->spontaneous()) return;
    loaded_ = true;
    window_load();
}

void main_window::closeEvent(QCloseEvent* event) {
    if (job_->is_running()) {
        // The run stops at its next progress call, within a few thousand
        // lines, and removes its temporaries; run_finish closes the window
        // then. The event loop goes on meanwhile.
        close_pending_ = true;
        job_->stop_request();
        event->ignore();
        return;
    }
    event->accept();
}

void main_window::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void main_window::dragMoveEvent(QDragMoveEvent* event) {
    if (job_->is_running() || !drop_is_copy(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void main_window::dropEvent(QDropEvent* event) {
    if (job_->is_running() || !drop_is_copy(event)) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    file_drop(first_local_path(event->mimeData()));
}

// A relative name is taken in the folder the lists show, which is where the
// user looks, not in the folder the program was started in.
QString main_window::typed_resolve(const QString& typed) const {
    return typed_path_resolve(browser_->folder(), typed);
}

bool main_window::input_is_folder(const QString& typed) const {
    return QFileInfo(typed_resolve(typed)).isDir();
}

run_request main_window::request_make() const {
    run_request request;
    request.input_path = path_bytes(typed_resolve(input_path_edit_->text()));
    request.std_path = path_bytes(typed_resolve(std_path_edit_->text()));
    request.vsnet_path = path_bytes(typed_resolve(vsnet_path_edit_->text()));
    request.reference_is_comparison = comparison_button_->isChecked();
    request.star_name = text_bytes(star_name_edit_);
    request.colour_code = text_bytes(colour_edit_);
    request.observer_code = text_bytes(observer_edit_);
    return request;
}

bool main_window::replace_confirm(const QStringList& reports) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(program_name),
                    replace_question_make(reports), QMessageBox::NoButton,
                    this);
    QPushButton* replace =
        box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Enter alone keeps the files: replacing takes a choice.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // No button at all when the program is ending meanwhile.
    return box.clickedButton() == replace;
}

void main_window::run_finish(const run_outcome& outcome) {
    run_controls_enable(true);
    if (outcome.error.isEmpty() && !outcome.stopped)
        written_.note(run_input_, run_reports_);
    emit run_end();
    if (quit_pending_) {
        emit quit_ready();
        return;
    }
    if (close_pending_) {
        close();
        return;
    }
    if (!outcome.error.isEmpty())
        failure_show(outcome.error);
    else if (!outcome.stopped)
        end_notify();
    focus_restore();
}

// Everything that feeds a run, and OK itself: the run took its values
// when it started, and a change now would belong to no run.
void main_window::run_controls_enable(bool enabled) {
    QWidget* const feeding[] = {ok_button_,      comparison_button_,
                                check_button_,   reference_magnitude_edit_,
                                star_name_edit_, observer_edit_,
                                colour_edit_,    input_path_edit_,
                                browser_};
    // Disabled with the focus, a control would hand it on to a report box,
    // which selects its text when it takes focus that way; no control has
    // it during the run instead.
    QWidget* const focused = focusWidget();
    if (!enabled && focused != nullptr &&
        std::any_of(std::begin(feeding), std::end(feeding),
                    [focused](const QWidget* control) {
                        return control == focused ||
                               control->isAncestorOf(focused);
                    }))
        focused->clearFocus();
    for (QWidget* control : feeding) control->setEnabled(enabled);
}

// After a run or a refusal focus goes back to OK, and no text stays
// selected.
void main_window::focus_restore() {
    ok_button_->setFocus(Qt::OtherFocusReason);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->deselect();
}

void main_window::end_notify() {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(program_name),
                    QStringLiteral("end of procedure"), QMessageBox::Ok, this);
    box.exec();
}

void main_window::failure_show(const QString& message) {
    QMessageBox::critical(this, QString::fromLatin1(program_name), message);
}

void main_window::folder_failure_show(const QString& message) {
    QMessageBox::warning(this, QString::fromLatin1(program_name), message);
}

}  // namespace lumdat
