// The run's view of the main window's controls.
#pragma once

#include <QObject>
#include <chrono>
#include <string>
#include <string_view>

#include "conversion_run.hpp"

class QLineEdit;
class QRadioButton;
class QWidget;

namespace lumdat {

// The program's name, the title of its message boxes.
inline constexpr char program_name[] = "lumdat2std";

// The controls a run takes its values from.
struct form_controls {
    QWidget* window = nullptr;
    QLineEdit* input_path = nullptr;           // Text2
    QLineEdit* std_path = nullptr;             // Text3
    QLineEdit* vsnet_path = nullptr;           // Text4
    QRadioButton* comparison = nullptr;        // Option1
    QLineEdit* reference_magnitude = nullptr;  // Text1
    QLineEdit* star_name = nullptr;            // Text6
    QLineEdit* colour_code = nullptr;          // Text7
    QLineEdit* observer_code = nullptr;        // Text5
};

// What a run gets from the window: its request, taken from the controls
// when it starts, and a progress hook that keeps the window answering.
class form_values final : public QObject {
public:
    // Reads `controls`, owned by `parent`.
    form_values(const form_controls& controls, QObject* parent);

    // Returns the run's request as the controls hold it now.
    run_request request_make() const;

    // Returns the hook a run reports its progress to: it handles the
    // window's events when 15 ms have passed since it last did, and asks
    // the run to stop once stop_request() was called.
    run_progress progress_hook();

    // Makes the run stop at its next progress call: the window is closing.
    void stop_request();
    // Returns true once stop_request() was called.
    bool stop_requested() const { return stop_requested_; }

    // Shows `message` in a box with an OK button and waits for it.
    void notify(std::string_view message);

private:
    form_controls controls_;
    bool stop_requested_ = false;
    std::chrono::steady_clock::time_point events_handled_{};
};

}  // namespace lumdat
