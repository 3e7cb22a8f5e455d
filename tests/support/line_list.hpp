// A further report for tests of a whole run: the number and the variable
// star's magnitude field of each line it is shown, landing with the two
// reports.
#pragma once

#include <string>
#include <vector>

#include "conversion/conversion_run.hpp"

namespace lumdat::test {

// Writes "NUMBER UNITS\n" for each line, as an SVG plot would land.
class line_list : public record_observer {
public:
    explicit line_list(std::string path) : file_{std::move(path), output_role::plot} {}
    std::vector<further_report*> further_reports() override { return {&file_}; }
    void record_take(std::uint64_t number, const line_values& values) override {
        lines_ += std::to_string(number) + " " +
                  std::to_string(values.fields.variable.units) + "\n";
    }
    void run_close(run_stop& /*stop*/) override {
        file_.out->sputn(lines_.data(), static_cast<std::streamsize>(lines_.size()));
    }

private:
    further_report file_;
    std::string lines_;
};

}  // namespace lumdat::test
