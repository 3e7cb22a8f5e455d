// A window_values whose texts stay as they were set for the whole run.
#pragma once

#include <string>
#include <string_view>

#include "window_values.hpp"

namespace lumdat {

// Values set before a run, with the window's initial texts as defaults; the
// command line's, and the base of test and benchmark values. Yield never
// asks to stop; notify shows nothing.
class fixed_values : public window_values {
public:
    std::string input;
    std::string std_report;
    std::string vsnet_report;
    bool comparison = true;
    std::string reference_magnitude = "10.0";
    std::string star = "CASRZ";
    std::string colour = "Rc";
    std::string observer = "Abc";

    std::string input_path() override { return input; }
    std::string std_path() override { return std_report; }
    std::string vsnet_path() override { return vsnet_report; }
    bool reference_is_comparison() override { return comparison; }
    const std::string& reference_magnitude_text() override {
        return reference_magnitude;
    }
    const std::string& star_name() override { return star; }
    const std::string& colour_code() override { return colour; }
    const std::string& observer_code() override { return observer; }
    bool yield() override { return true; }
    void notify(std::string_view) override {}
};

}  // namespace lumdat
