// The figures of a night that the command line's --summary prints.
#include "night_summary.hpp"

namespace lumdat {

night_summary::night_summary(night_lines& lines, std::string colour_code)
    : lines_(lines), colour_code_(std::move(colour_code)) {
    lines_.figures_keep();
}

void night_summary::record_take(std::uint64_t number, std::string_view line,
                                const report_numbers& numbers) {
    lines_.take(number, line, numbers);
}

std::string night_summary::text() {
    return lines_.figures().text(lines_.other_count(), colour_code_);
}

}  // namespace lumdat
