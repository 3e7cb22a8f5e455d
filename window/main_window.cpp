// The main window: input, reference and report settings, file picking, OK.
#include "window/main_window.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "conversion/conversion_error.hpp"
#include "conversion/report_paths.hpp"
#include "window/error_text.hpp"
#include "window/folder_browser.hpp"
#include "window/message_boxes.hpp"
#include "window/path_compose.hpp"
#include "window/run_job.hpp"
#include "window/window_controls.hpp"
#include "window/window_geometry.hpp"

#include "lumdat2std.xpm"

namespace lumdat {
namespace {

// Returns the window's control named `name`.
template <typename Control>
Control* control_find(const QWidget* window, const char* name) {
    return window->findChild<Control*>(QString::fromLatin1(name));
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
    setFixedSize(twips_scale(window_twips.width(), dpi),
                 twips_scale(window_twips.height(), dpi));
    QFont small = font();
    small.setPixelSize(twips_scale(font_twips, dpi));
    setFont(small);

    browser_ = new folder_browser(this);
    browser_->setObjectName(QStringLiteral("folder_browser"));
    controls_make(this, browser_, dpi);
    reference_magnitude_edit_ =
        control_find<QLineEdit>(this, "reference_magnitude_edit");
    comparison_button_ = control_find<QRadioButton>(this, "comparison_button");
    check_button_ = control_find<QRadioButton>(this, "check_button");
    star_name_edit_ = control_find<QLineEdit>(this, "star_name_edit");
    observer_edit_ = control_find<QLineEdit>(this, "observer_edit");
    colour_edit_ = control_find<QLineEdit>(this, "colour_edit");
    input_path_edit_ = control_find<QLineEdit>(this, "input_path_edit");
    std_path_edit_ = control_find<QLineEdit>(this, "std_path_edit");
    vsnet_path_edit_ = control_find<QLineEdit>(this, "vsnet_path_edit");
    ok_button_ = control_find<QPushButton>(this, "ok_button");
    comparison_button_->setChecked(true);
    // OK has the focus from the start.
    ok_button_->setFocus(Qt::OtherFocusReason);

    job_ = new run_job(this);

    // The lists start on the current folder, before their handlers are
    // connected: the input name stays as typed until the user picks.
    start_failure_ = browser_->start(QDir::currentPath());

    connect(comparison_button_, &QRadioButton::clicked, this, &main_window::comparison_click);
    connect(check_button_, &QRadioButton::clicked, this, &main_window::check_click);
    connect(ok_button_, &QPushButton::clicked, this, &main_window::ok_click);
    // A folder opened names the folder as the input, no file in it yet.
    connect(browser_, &folder_browser::folder_change, this,
            [this](const QString& folder) {
                input_path_edit_->setText(input_path_compose(folder, {}));
            });
    connect(browser_, &folder_browser::file_pick, input_path_edit_, &QLineEdit::setText);
    connect(browser_, &folder_browser::failure, this,
            [this](const QString& message) {
                folder_failure_show(this, message);
            });
    connect(input_path_edit_, &QLineEdit::textChanged, this, &main_window::input_change);
    connect(job_, &run_job::finish, this, &main_window::run_finish);

    // The reports of the starting "lumdat.txt": OK works at once.
    input_change();
}

main_window::~main_window() = default;

bool main_window::is_running() const { return job_->is_running(); }

void main_window::window_load() {
    move(window_origin_centre(screen()->geometry(), frameGeometry().size()));
    if (start_failure_.isEmpty()) return;
    QTimer::singleShot(0, this,
                       [this] { folder_failure_show(this, start_failure_); });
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
    if (job_->is_running() || after_run_ == after_run::quit) return;
    run_paths paths = paths_resolve();
    // A value the run cannot take is refused before anything is written or
    // any control changes; the input is the run's to refuse.
    const input_traits input;
    run_values read = run_values_read(texts_make(paths), unused_values::ignore, {&input, 1});
    if (read.is_refused()) {
        const conversion_error refused(
            {}, 0, read.unmet.empty() ? read.refused.front() : read.unmet.front());
        failure_show(this, error_text_make(refused));
        focus_restore();
        return;
    }
    run_request request = std::move(read.run);
    request.input_path = path_bytes(paths.input);
    const QStringList foreign =
        written_.foreign_find(paths.input, paths.reports);
    if (!foreign.isEmpty() && !replace_confirm(this, foreign)) {
        focus_restore();
        return;
    }
    // The program may have been asked to end while the question was open.
    if (after_run_ == after_run::quit) return;
    run_paths_ = std::move(paths);
    run_controls_enable(false);
    job_->start(std::move(request));
}

void main_window::input_change() {
    const QString input = input_path_edit_->text();
    if (input_is_missing(input) || QFileInfo(typed_resolve(input)).isDir()) {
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

void main_window::quit_request() {
    after_run_ = after_run::quit;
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
        if (after_run_ == after_run::nothing) after_run_ = after_run::close;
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
    browser_->path_show(first_local_path(event->mimeData()));
}

// A relative name is taken in the folder the lists show, which is where the
// user looks, not in the folder the program was started in.
QString main_window::typed_resolve(const QString& typed) const {
    return typed_path_resolve(browser_->folder(), typed);
}

// The paths the three boxes name, a relative one taken in the folder the
// lists show. An input box that names no file (empty, or a folder by its
// ending "/") gives no input path, which the run refuses as such.
main_window::run_paths main_window::paths_resolve() const {
    const QString input = input_path_edit_->text();
    return {input_is_missing(input) ? QString() : typed_resolve(input),
            {typed_resolve(std_path_edit_->text()),
             typed_resolve(vsnet_path_edit_->text())}};
}

run_texts main_window::texts_make(const run_paths& paths) const {
    run_texts texts;
    texts.std_path = path_bytes(paths.reports[0]);
    texts.vsnet_path = path_bytes(paths.reports[1]);
    texts.reference_is_check = !comparison_button_->isChecked();
    texts.reference_magnitude = text_bytes(reference_magnitude_edit_);
    texts.star_name = text_bytes(star_name_edit_);
    texts.colour_code = text_bytes(colour_edit_);
    texts.observer_code = text_bytes(observer_edit_);
    return texts;
}

void main_window::run_finish(const run_outcome& outcome) {
    run_controls_enable(true);
    if (outcome.error.isEmpty() && !outcome.stopped)
        written_.note(run_paths_.input, run_paths_.reports);
    emit run_end();
    if (after_run_ == after_run::quit) {
        emit quit_ready();
        return;
    }
    if (after_run_ == after_run::close) {
        after_run_ = after_run::nothing;
        close();
        return;
    }
    if (!outcome.error.isEmpty())
        failure_show(this, outcome.error);
    else if (!outcome.stopped)
        end_notify(this, outcome.other_lines);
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

}  // namespace lumdat
