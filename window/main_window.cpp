// The main window: input, reference and report settings, file picking, OK.
#include "main_window.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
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
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cerrno>
#include <iterator>

#include "conversion_error.hpp"
#include "drive_list.hpp"
#include "error_text.hpp"
#include "file_list.hpp"
#include "focus_mark.hpp"
#include "folder_list.hpp"
#include "path_compose.hpp"
#include "reference_magnitude.hpp"
#include "report_paths.hpp"
#include "run_job.hpp"
#include "window_geometry.hpp"

#include "lumdat2std.xpm"

namespace lumdat {
namespace {

// How long a burst of changes to the folder shown may last before both
// lists read it again: quick to the eye, one reading for many changes.
constexpr int folder_reread_delay_ms = 50;

// Names `widget` and places it at the rectangle given in twips.
template <typename Widget>
Widget* control_place(Widget* widget, const char* name, const QRect& twips,
                      double logical_dpi) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(twips_rect_scale(twips, logical_dpi));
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
    file_list_view_ = control_place(new file_list(this), "file_list_view",
                                    {120, 3240, 2295, 2790}, dpi);
    drive_list_view_ = control_place(new drive_list(this), "drive_list_view",
                                     {2520, 3240, 2175, 300}, dpi);
    folder_list_view_ = control_place(new folder_list(this), "folder_list_view",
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
        drive_list_view_,   folder_list_view_, file_list_view_,
        input_path_edit_,   std_path_edit_,    vsnet_path_edit_,
        ok_button_,         observer_edit_,    star_name_edit_,
        colour_edit_};
    for (std::size_t i = 1; i < std::size(tab_chain); ++i)
        setTabOrder(tab_chain[i - 1], tab_chain[i]);

    job_ = new run_job(this);
    folder_watcher_ = new QFileSystemWatcher(this);
    folder_reread_timer_ = new QTimer(this);
    folder_reread_timer_->setSingleShot(true);
    folder_reread_timer_->setInterval(folder_reread_delay_ms);
    folder_reader_ = new QFutureWatcher<folder_listing>(this);

    // The lists start on the current folder, before their handlers are
    // connected: the input name stays as typed until the user picks.
    drive_list_view_->volumes_read();
    start_failure_ = folder_list_view_->path_set(QDir::currentPath());
    if (start_failure_.isEmpty())
        start_failure_ = file_list_view_->path_set(folder_list_view_->path());
    drive_list_view_->volume_follow(folder_list_view_->path());
    last_folders_.insert(
        drive_list_view_->volume_find(folder_list_view_->path()),
        folder_list_view_->path());
    folder_watch();

    connect(comparison_button_, &QRadioButton::clicked, this,
            &main_window::comparison_click);
    connect(check_button_, &QRadioButton::clicked, this,
            &main_window::check_click);
    connect(ok_button_, &QPushButton::clicked, this, &main_window::ok_click);
    connect(drive_list_view_, &QComboBox::currentIndexChanged, this,
            &main_window::drive_change);
    connect(folder_list_view_, &folder_list::change, this,
            &main_window::folder_change);
    connect(folder_list_view_, &folder_list::failure, this,
            &main_window::folder_failure_show);
    connect(file_list_view_, &file_list::file_click, this,
            &main_window::file_click);
    connect(input_path_edit_, &QLineEdit::textChanged, this,
            &main_window::input_change);
    connect(job_, &run_job::finish, this, &main_window::run_finish);
    connect(folder_watcher_, &QFileSystemWatcher::directoryChanged,
            folder_reread_timer_, qOverload<>(&QTimer::start));
    connect(folder_reread_timer_, &QTimer::timeout, this,
            &main_window::folder_contents_change);
    connect(folder_reader_, &QFutureWatcherBase::finished, this,
            &main_window::folder_listing_show);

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
        std::vector<failure> refusals;
        const std::optional<reference_magnitude> reference =
            reference_magnitude_read(text_bytes(reference_magnitude_edit_), refusals);
        if (!reference) throw conversion_error({}, 0, refusals.front());
        request.reference = *reference;
        if (input_is_missing(input_path_edit_->text()))
            throw output_error_make({}, failure_kind::input_missing, output_role::none, ENOENT);
        if (input_is_folder(input_path_edit_->text()))
            throw system_error_make(request.input_path, EISDIR, system_action::read_input);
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

void main_window::drive_change() {
    const QString root = drive_list_view_->root();
    const QString target = last_folders_.value(root, root);
    QString error = folder_list_view_->path_set(target);
    // A remembered folder may have gone since; its volume's root may not.
    if (!error.isEmpty() && target != root)
        error = folder_list_view_->path_set(root);
    if (!error.isEmpty()) {
        drive_list_view_->volume_follow(folder_list_view_->path());
        folder_failure_show(error);
    }
}

void main_window::folder_change() {
    const QString folder = folder_list_view_->path();
    drive_list_view_->volume_follow(folder);
    last_folders_.insert(drive_list_view_->volume_find(folder), folder);
    folder_watch();
    const QString error = file_list_view_->path_set(folder);
    if (!error.isEmpty()) folder_failure_show(error);
    input_path_edit_->setText(input_path_compose(file_list_view_->path(),
                                                 file_list_view_->file_name()));
}

void main_window::file_click() {
    input_path_edit_->setText(input_path_compose(file_list_view_->path(),
                                                 file_list_view_->file_name()));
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
    const QFileInfo dropped(path);
    if (dropped.isDir()) {
        const QString error = folder_list_view_->path_set(path);
        if (!error.isEmpty()) folder_failure_show(error);
        return;
    }
    const QString error = folder_list_view_->path_set(dropped.absolutePath());
    if (!error.isEmpty()) {
        folder_failure_show(error);
        return;
    }
    // Read again: the file may be newer than the list.
    file_list_view_->refresh();
    if (file_list_view_->file_select(dropped.fileName()))
        file_click();
    else  // Not listed (a hidden file): named all the same.
        input_path_edit_->setText(dropped.absoluteFilePath());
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
    return typed_path_resolve(folder_list_view_->path(), typed);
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
    QWidget* const feeding[] = {ok_button_,       comparison_button_,
                                check_button_,    reference_magnitude_edit_,
                                star_name_edit_,  observer_edit_,
                                colour_edit_,     input_path_edit_,
                                file_list_view_,  drive_list_view_,
                                folder_list_view_};
    // Disabled with the focus, a control would hand it on to a report box,
    // which selects its text when it takes focus that way; no control has
    // it during the run instead.
    QWidget* const focused = focusWidget();
    if (!enabled && std::find(std::begin(feeding), std::end(feeding),
                              focused) != std::end(feeding))
        focused->clearFocus();
    for (QWidget* control : feeding) control->setEnabled(enabled);
}

// After a run or a refusal focus goes back to OK, and no text stays
// selected.
void main_window::focus_restore() {
    ok_button_->setFocus(Qt::OtherFocusReason);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->deselect();
}

void main_window::folder_watch() {
    const QString folder = folder_list_view_->path();
    const QStringList watched = folder_watcher_->directories();
    if (watched == QStringList{folder}) return;
    if (!watched.isEmpty()) folder_watcher_->removePaths(watched);
    if (!folder.isEmpty()) folder_watcher_->addPath(folder);
}

void main_window::folder_contents_change() {
    // One reading at a time; a change during a reading is read after it.
    if (folder_reader_->isRunning()) {
        folder_reread_timer_->start();
        return;
    }
    // Read on a pool thread: a run (or anyone) replacing a large file in
    // the folder holds the folder while the old file's blocks are freed,
    // and a reading on this thread would wait that long.
    folder_reading_ = folder_list_view_->path();
    folder_reader_->setFuture(QtConcurrent::run(folder_read, folder_reading_));
}

void main_window::folder_listing_show() {
    // Moved elsewhere since: that folder was read when it was shown.
    if (folder_reading_ != folder_list_view_->path()) return;
    const folder_listing listing = folder_reader_->result();
    if (listing.error.isEmpty()) {
        folder_list_view_->listing_show(listing);
        if (file_list_view_->path() == folder_reading_)
            file_list_view_->listing_show(listing);
        folder_watch();
        return;
    }
    // The folder shown has gone: show its nearest ancestor still there.
    QString ancestor = folder_list_view_->path();
    while (ancestor != QLatin1String("/")) {
        ancestor = QFileInfo(ancestor).path();
        if (folder_list_view_->path_set(ancestor).isEmpty()) return;
    }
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
