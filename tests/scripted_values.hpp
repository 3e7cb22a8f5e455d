// Values for tests: fixed texts, a script run at every yield, and a record
// of what the run asked for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fixed_values.hpp"

namespace lumdat::test {

class scripted_values : public fixed_values {
public:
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
    bool yield() override {
        ++yields;
        return at_yield ? at_yield(yields) : true;
    }
    void notify(std::string_view message) override {
        notices.emplace_back(message);
    }
};

}  // namespace lumdat::test
