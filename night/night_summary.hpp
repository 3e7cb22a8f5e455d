// The figures of a night that the command line's --summary prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion_run.hpp"
#include "night_lines.hpp"

namespace lumdat {

// Gathers a night's figures (night_figures) from a run's records, as the
// run goes, and gives them as text once it is over.
class night_summary : public record_observer {
public:
    // Asks `lines` to gather the figures.
    night_summary(night_lines& lines, std::string colour_code);

    // Hands line `number` and its numbers to the night's lines.
    void record_take(std::uint64_t number, std::string_view line,
                     const report_numbers& numbers) override;

    // Returns the figures as lines of text, each indented by two blanks
    // and ended by "\n"; see doc/formats.md for the layout. Call once the
    // run has converted every line.
    std::string text();

private:
    night_lines& lines_;
    std::string colour_code_;
};

}  // namespace lumdat
