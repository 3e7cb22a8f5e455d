// The figures of a night that the command line's --summary prints.
#include "night_figures.hpp"

#include <algorithm>
#include <cmath>

#include "calendar.hpp"
#include "number_format.hpp"

namespace lumdat {
namespace {

// One figure's line: its label in a column of its own, then the text.
std::string figure_line(std::string_view label, const std::string& text) {
    std::string line = "  " + std::string(label);
    line.resize(18, ' ');
    return line + text + "\n";
}

std::string time_text(std::int64_t seconds) {
    char text[32];
    char* p = units_write(text, seconds / 3600, two_digits);
    *p++ = ':';
    p = units_write(p, seconds / 60 % 60, two_digits);
    *p++ = ':';
    p = units_write(p, seconds % 60, two_digits);
    return std::string(text, p);
}

// `thousandths` written "#0.00" or "#0.000" by `decimals`; with two, a
// whole count of hundredths.
std::string magnitude_text(std::int64_t thousandths, int decimals) {
    char text[32];
    char* end = units_write(text, decimals == 2 ? thousandths / 10 : thousandths,
                                  {1, decimals});
    return std::string(text, end);
}

// The mid-exposure time of `e` in local time, after its night date's
// midnight (past 24 h), and in UT with its date; to the second, rounded half
// up, as the std report writes it.
std::string moment_text(const exposure& e) {
    constexpr std::int64_t unit = instant_units_per_second;
    const std::int64_t ut = (e.instant + unit / 2) / unit;  // seconds since 1970
    const std::int64_t local =
        ut + 9 * 3600 - e.night_day.time_since_epoch().count() * 86400;
    const std::int64_t ut_day = ut / 86400;
    return time_text(local) + " local, " +
           date_text(std::chrono::sys_days{std::chrono::days{ut_day}}) + " " +
           time_text(ut - ut_day * 86400) + " UT";
}

}  // namespace

void night_figures::add(std::uint64_t number, const exposure& e,
                        const line_fields& fields, const report_numbers& numbers) {
    const magnitude m{numbers.magnitude, numbers.decimals};
    const double difference =
        decimal_value(fields.check) - decimal_value(fields.comparison);
    if (++count_ == 1) {
        first_ = e;
        brightest_ = faintest_ = m;
        difference_shift_ = difference;
    } else {
        const std::int64_t thousandths = m.thousandths();
        if (thousandths < brightest_.thousandths()) brightest_ = m;
        if (thousandths > faintest_.thousandths()) faintest_ = m;
        const std::int64_t jump = thousandths > previous_.thousandths()
                                      ? thousandths - previous_.thousandths()
                                      : previous_.thousandths() - thousandths;
        if (jump > jump_) {
            jump_ = jump;
            jump_decimals_ = std::max(m.decimals, previous_.decimals);
            jump_from_ = previous_line_;
            jump_to_ = number;
        }
    }
    last_ = e;
    previous_ = m;
    previous_line_ = number;
    const double shifted = difference - difference_shift_;
    difference_sum_ += shifted;
    difference_squares_ += shifted * shifted;
}

std::string night_figures::text(std::uint64_t other_lines,
                                std::string_view colour_code) const {
    std::string text;
    if (count_ > 0) {
        std::string night = date_text(first_.night_day);
        if (last_.night_day != first_.night_day)
            night += " to " + date_text(last_.night_day);
        text += figure_line("night date", night);
    }
    text += figure_line("exposures", std::to_string(count_));
    text += figure_line("other lines", std::to_string(other_lines));
    if (count_ == 0) return text;

    text += figure_line("first exposure", moment_text(first_));
    text += figure_line("last exposure", moment_text(last_));
    const int range_decimals = std::max(brightest_.decimals, faintest_.decimals);
    text += figure_line(
        "magnitude",
        magnitude_text(brightest_.thousandths(), brightest_.decimals) + " to " +
            magnitude_text(faintest_.thousandths(), faintest_.decimals) + " " +
            std::string(colour_code) + ", amplitude " +
            magnitude_text(faintest_.thousandths() - brightest_.thousandths(),
                           range_decimals));
    const auto n = static_cast<double>(count_);
    std::string difference =
        "mean " + magnitude_text(decimal_units(difference_shift_ + difference_sum_ / n, 3), 3);
    if (count_ > 1) {
        const double squares =
            difference_squares_ - difference_sum_ * difference_sum_ / n;
        difference +=
            ", standard deviation " +
            magnitude_text(decimal_units(std::sqrt(std::max(squares, 0.0) / (n - 1)), 3), 3);
    }
    text += figure_line("check - comp", difference);
    if (count_ > 1)
        text += figure_line("largest jump",
                            magnitude_text(jump_, jump_decimals_) +
                                ", lines " + std::to_string(jump_from_) +
                                " to " + std::to_string(jump_to_));
    return text;
}

}  // namespace lumdat
