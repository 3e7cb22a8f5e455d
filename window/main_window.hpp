// The main window: input, reference and report settings, file picking, OK.
#pragma once

#include <QString>
#include <QWidget>

#include "conversion/conversion_run.hpp"
#include "night/run_values.hpp"
#include "window/written_reports.hpp"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumdat {

class folder_browser;
class run_job;
struct run_outcome;

// The program's one window. The input box names the input file, and the two
// report boxes always follow it; picking a file in the lists (or dropping
// one on the window) fills it in, and a relative name typed there is taken
// in the folder the lists show. OK converts the input on a pool thread
// with the values in the boxes, taken once when it is pressed, after
// asking before it replaces reports this window did not write.
class main_window : public QWidget {
    Q_OBJECT

public:
    // Builds the window on the current folder, its controls at their start.
    explicit main_window(QWidget* parent = nullptr);
    // Stops a run still going and waits for it.
    ~main_window() override;

    // Returns true from an accepted OK until the run has ended.
    bool is_running() const;

public slots:
    // Makes the comparison star the reference.
    void comparison_click();
    // Makes the check star the reference.
    void check_click();
    // Checks the typed values and starts converting the input named in the
    // window; a refused value is shown in a box and nothing is written.
    // Reports there already, unless this window wrote them from the same
    // input, are replaced only when the user says so. An input that names
    // no file, or a folder, is the run's to refuse; its error is shown.
    void ok_click();
    // Asks the program to end: quit_ready() comes at once without a run,
    // or once a run going has stopped and removed its temporaries. No run
    // starts after it, not even from an OK of the same turn or a Replace
    // question open meanwhile.
    void quit_request();

signals:
    // A run started by OK has ended, before its message is shown.
    void run_end();
    // After quit_request(): no run goes, the program may end.
    void quit_ready();

protected:
    // Runs window_load the first time the window is shown.
    void showEvent(QShowEvent* event) override;
    // Closes the window, or during a run stops it and closes once it has.
    void closeEvent(QCloseEvent* event) override;
    // Takes a drag that carries a local file or folder, unless a run goes,
    // as a copy only: a move would let the source delete the file.
    void dragEnterEvent(QDragEnterEvent* event) override;
    // Keeps the drag a copy wherever it goes over the window.
    void dragMoveEvent(QDragMoveEvent* event) override;
    // Picks the first local file or folder dropped, as a copy.
    void dropEvent(QDropEvent* event) override;

private:
    // The input and the two reports a run takes, as absolute paths.
    struct run_paths {
        QString input;
        QStringList reports;
    };

    // Centres the window on the whole screen; runs when it is first shown.
    void window_load();
    // Names the reports after the input box, or empties them when it names
    // no file.
    void input_change();
    QString typed_resolve(const QString& typed) const;
    run_paths paths_resolve() const;
    // The values the controls give a run, the reports at `paths`.
    run_texts texts_make(const run_paths& paths) const;
    void run_finish(const run_outcome& outcome);
    void run_controls_enable(bool enabled);
    void focus_restore();

    QLineEdit* reference_magnitude_edit_;
    QRadioButton* comparison_button_;
    QRadioButton* check_button_;
    QLineEdit* star_name_edit_;
    QLineEdit* observer_edit_;
    QLineEdit* colour_edit_;
    QLineEdit* input_path_edit_;
    QLineEdit* std_path_edit_;
    QLineEdit* vsnet_path_edit_;
    folder_browser* browser_;
    QPushButton* ok_button_;

    run_job* job_;
    // Why the starting folder could not be shown, told once the window is up.
    QString start_failure_;
    // The reports this window wrote, not asked about again.
    written_reports written_;
    // The run's input and reports, noted when it has landed.
    run_paths run_paths_;
    bool loaded_ = false;
    // What follows the end of a run: the window closed during it closes
    // once it has stopped; after quit_request() no run starts again, and
    // quit_ready() follows once none goes.
    enum class after_run { nothing, close, quit };
    after_run after_run_ = after_run::nothing;
};

}  // namespace lumdat
