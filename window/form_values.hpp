// The run's view of the main window's controls.
#pragma once

#include <QObject>
#include <chrono>
#include <string>

#include "window_values.hpp"

class QLineEdit;
class QRadioButton;
class QWidget;

namespace lumdat {

// The program's name, the title of its message boxes.
inline constexpr char program_name[] = "lumdat2std";

// The controls a run reads, in the roles the run reads them in.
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

// The values a run reads, taken from the window's controls. The per-record
// values are copies kept up to date as the controls change, so reading one
// costs nothing; what the user types during a run counts from the first
// record read after the window has handled the typing.
class form_values final : public QObject, public window_values {
public:
    // Reads `controls`, owned by `parent`, from now on.
    form_values(const form_controls& controls, QObject* parent);

    // Makes yield() return false from now on: the window is closing.
    void stop_request();
    // Returns true once stop_request() was called.
    bool stop_requested() const { return stop_requested_; }

    // The texts of Text2, Text3 and Text4, as the file system spells them.
    std::string input_path() override;
    std::string std_path() override;
    std::string vsnet_path() override;
    // The kept copies of Option1, Text1, Text6, Text7 and Text5.
    bool reference_is_comparison() override { return comparison_; }
    const std::string& reference_magnitude_text() override {
        return reference_magnitude_;
    }
    const std::string& star_name() override { return star_name_; }
    const std::string& colour_code() override { return colour_code_; }
    const std::string& observer_code() override { return observer_code_; }
    // Handles the window's events when 15 ms have passed since it last did;
    // returns false once the window is closing.
    bool yield() override;
    // Shows `message` in a box with an OK button and waits for it.
    void notify(std::string_view message) override;

private:
    form_controls controls_;
    bool comparison_ = true;
    std::string reference_magnitude_;
    std::string star_name_;
    std::string colour_code_;
    std::string observer_code_;
    bool stop_requested_ = false;
    std::chrono::steady_clock::time_point events_handled_{};
};

}  // namespace lumdat
