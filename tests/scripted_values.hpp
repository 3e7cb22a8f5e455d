// A window_values for tests: fixed texts, a script run at every yield, and
// a record of what the run asked for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window_values.hpp"

namespace lumdat::test {

class scripted_values : public window_values {
public:
    std::string input;
    std::string std_report;
    std::string vsnet_report;
    bool comparison = true;
    std::string reference_magnitude = "10.0";
    std::string star = "CASRZ";
    std::string colour = "Rc";
    std::string observer = "Abc";
    // Called at each yield with the count of records done; returning false
    // asks the run to stop.
    std::function<bool(int)> at_yield;

    int yields = 0;
    std::vector<std::string> notices;
    std::vector<std::string> reads;  // "input", "std", "vsnet" in order

    std::string input_path() override {
        reads.push_back("input");
        return input;
    }
    std::string std_path() override {
        reads.push_back("std");
        return std_report;
    }
    std::string vsnet_path() override {
        reads.push_back("vsnet");
        return vsnet_report;
    }
    bool reference_is_comparison() override { return comparison; }
    const std::string& reference_magnitude_text() override {
        return reference_magnitude;
    }
    const std::string& star_name() override { return star; }
    const std::string& colour_code() override { return colour; }
    const std::string& observer_code() override { return observer; }
    bool yield() override {
        ++yields;
        return at_yield ? at_yield(yields) : true;
    }
    void notify(std::string_view message) override {
        notices.emplace_back(message);
    }
};

}  // namespace lumdat::test
