// The two report line formats.
#include "report_lines.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "month_days.hpp"
#include "number_format.hpp"

namespace lumdat {
namespace {

constexpr number_pattern four_digits = number_pattern_parse("0000");
constexpr number_pattern two_digits = number_pattern_parse("00");
constexpr number_pattern std_magnitude_2 = number_pattern_parse("#.00");
constexpr number_pattern std_magnitude_3 = number_pattern_parse("#.000");
constexpr number_pattern ut_day_pattern = number_pattern_parse("00.00000");
constexpr number_pattern vsnet_magnitude_2 = number_pattern_parse("#0.00");
constexpr number_pattern vsnet_magnitude_3 = number_pattern_parse("#0.000");

// Room for the numbers of one line: at most seven, with their blanks.
constexpr std::size_t numbers_room = 7 * (number_width_max + 8);

// Counts of 10^-5 day units the month move works on: at most 17 digits; a
// larger value, impossible from an input line, is written as it stands.
constexpr std::uint64_t units_limit = 100000000000000000ull;

// A whole month 1 to 12, or 0 for any other value.
int calendar_month_get(double month) {
    if (!(month >= 1 && month <= 12)) return 0;
    const int whole = static_cast<int>(month);
    return whole == month ? whole : 0;
}

// Copies a typed text; a plain loop is cheaper than a library call for
// the few bytes these usually have.
char* text_put(char* p, std::string_view text) {
    if (text.size() > 32) return std::copy(text.begin(), text.end(), p);
    for (const char c : text) *p++ = c;
    return p;
}

}  // namespace

std::size_t line_size_max(std::string_view star_name,
                          std::string_view colour_code,
                          std::string_view observer_code) {
    return star_name.size() + colour_code.size() + observer_code.size() +
           numbers_room + 16;
}

char* std_line_write(char* out, const obs_record& record,
                     std::string_view star_name, std::string_view colour_code,
                     std::string_view observer_code) {
    double hour = record.hour;
    double minute = record.minute;
    // The second is rounded before it is written, so that a second that
    // rounds to 60 moves into the minute instead of being written as 60.
    const bool second_negative = std::signbit(record.second);
    std::uint64_t second_units = 0;
    const bool second_rounded =
        std::isfinite(record.second) &&
        decimal_units(record.second, 0, second_units);
    if (second_rounded && !second_negative && second_units == 60) {
        second_units = 0;
        minute += 1;
        if (minute >= 60) {
            minute -= 60;
            hour += 1;
        }
    }

    char* p = text_put(out, star_name);
    *p++ = ' ';
    p = number_write(p, 2000 + record.year, four_digits);
    p = number_write(p, record.month, two_digits);
    p = number_write(p, record.day, two_digits);
    p = number_write(p, hour, two_digits);
    p = number_write(p, minute, two_digits);
    if (second_rounded)
        p = units_layout_write(p, second_negative, second_units, two_digits);
    else
        p = number_write(p, record.second, two_digits);
    *p++ = ' ';
    // One call for each layout, so that each is written with its pattern
    // known.
    p = record.decimals == 2
            ? number_write(p, record.magnitude, std_magnitude_2)
            : number_write(p, record.magnitude, std_magnitude_3);
    p = text_put(p, colour_code);
    *p++ = ' ';
    return text_put(p, observer_code);
}

char* vsnet_line_write(char* out, const obs_record& record,
                       std::string_view star_name, std::string_view colour_code,
                       std::string_view observer_code) {
    double year = record.year;
    double month = record.month;
    const bool negative = std::signbit(record.ut_day);
    std::uint64_t units = 0;
    const bool rounded =
        std::isfinite(record.ut_day) && decimal_units(record.ut_day, 5, units);
    // The UT day runs past the end of the night date's month when the night
    // ends after midnight UT on its last day: then the date is the next
    // month's. Decided and moved on the value as it is written (five
    // decimals), so the move itself cannot change a digit. No month is
    // shorter than 28 days, so an earlier day needs no look at the calendar.
    constexpr std::uint64_t move_units_min = (28 + 1) * 100000;
    if (const int calendar_month = calendar_month_get(month);
        rounded && units >= move_units_min && units < units_limit &&
        calendar_month != 0 && !negative) {
        const std::uint64_t length = static_cast<std::uint64_t>(
            month_length_get(calendar_month, year));
        if (units >= (length + 1) * 100000) {
            units -= length * 100000;
            if (calendar_month == 12) {
                month = 1;
                year += 1;
            } else {
                month += 1;
            }
        }
    }

    char* p = text_put(out, star_name);
    p = std::copy_n("   ", 3, p);
    p = number_write(p, 2000 + year, four_digits);
    p = number_write(p, month, two_digits);
    if (rounded)
        p = units_layout_write(p, negative, units, ut_day_pattern);
    else
        p = number_write(p, record.ut_day, ut_day_pattern);
    p = std::copy_n("   ", 3, p);
    if (record.magnitude < 10) *p++ = ' ';
    p = record.decimals == 2
            ? number_write(p, record.magnitude, vsnet_magnitude_2)
            : number_write(p, record.magnitude, vsnet_magnitude_3);
    p = text_put(p, colour_code);
    p = std::copy_n("   ", 3, p);
    p = text_put(p, observer_code);
    return std::copy_n(".VSOLJ", 6, p);
}

std::string std_line_make(const obs_record& record, std::string_view star_name,
                          std::string_view colour_code,
                          std::string_view observer_code) {
    std::vector<char> line(line_size_max(star_name, colour_code, observer_code));
    char* end = std_line_write(line.data(), record, star_name,
                               colour_code, observer_code);
    return std::string(line.data(), end);
}

std::string vsnet_line_make(const obs_record& record,
                            std::string_view star_name,
                            std::string_view colour_code,
                            std::string_view observer_code) {
    std::vector<char> line(line_size_max(star_name, colour_code, observer_code));
    char* end = vsnet_line_write(line.data(), record, star_name,
                                 colour_code, observer_code);
    return std::string(line.data(), end);
}

}  // namespace lumdat
