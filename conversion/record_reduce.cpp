// Reduction of one input line to an observation.
#include "record_reduce.hpp"

#include <string>

#include "conversion_error.hpp"
#include "field_read.hpp"
#include "month_days.hpp"

namespace lumdat {
namespace {

// The field from 1-based column `column`, `width` wide, cut short by the end
// of the line. Dates, times and exposures are usually plain digits, which
// read as they stand.
[[gnu::always_inline]] inline double field_at(std::string_view line,
                                              std::size_t column,
                                              std::size_t width) {
    const std::size_t start = column - 1;
    if (start >= line.size()) return 0.0;
    const std::string_view text = line.substr(start, width);
    unsigned value = 0;
    bool digits = text.size() <= 3;
    for (const char c : text) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        digits = digits && digit < 10;
        value = value * 10 + digit;
    }
    return digits ? value : field_read(text);
}

// The month of `line` cannot be moved back over the start of a month: says
// so in the line's own terms, its month field as it stands.
[[noreturn]] void month_error_throw(std::string_view line) {
    std::string_view field = line.size() > 3 ? line.substr(3, 2) : "";
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
        field.remove_suffix(1);
    failure why;
    why.kind = field.empty() ? failure_kind::month_blank : failure_kind::month_not_a_month;
    why.text = field;
    throw conversion_error({}, 0, std::move(why));
}

}  // namespace

obs_record record_reduce(std::string_view line, bool reference_is_comparison,
                         double reference_magnitude) {
    obs_record r;
    double day = field_at(line, 1, 2);
    double month = field_at(line, 4, 2);
    double year = field_at(line, 7, 2);
    double hour = field_at(line, 10, 2);

    // Night date: from midnight to 09:59 an observation belongs to the
    // evening before, at hours 24 to 33.
    if (hour < 10) {
        hour += 24;
        day -= 1;
    }
    if (day == 0) {
        month -= 1;
        if (month == 0) {
            month = 12;
            year -= 1;
        }
        const int slot = month_slot_find(month);
        if (slot < 0) month_error_throw(line);
        day = month_days[static_cast<std::size_t>(slot)];
        // Exact comparison on purpose: only a February of the table gets 29.
        if (month == 2 && month_length_get(2, year) == 29) day = 29;
    }

    double minute = field_at(line, 13, 2);
    double second = field_at(line, 16, 2);
    const double exposure = field_at(line, 19, 3);

    // Only the reference star's magnitude is read of the check and the
    // comparison star.
    const bool two_decimals = line.size() >= 35 && line[34] == ' ';
    double reference, variable;
    if (two_decimals) {
        reference = reference_is_comparison ? field_at(line, 41, 6)
                                            : field_at(line, 29, 6);
        variable = field_at(line, 52, 6);
        r.decimals = 2;
    } else {
        reference = reference_is_comparison ? field_at(line, 42, 7)
                                            : field_at(line, 29, 7);
        variable = field_at(line, 54, 7);
        r.decimals = 3;
    }
    r.magnitude = (variable - reference) + reference_magnitude;

    // Mid-exposure. The hour is not carried into the date: it just grows.
    second += exposure / 2;
    while (second >= 60) {
        second -= 60;
        minute += 1;
    }
    if (minute >= 60) {
        minute -= 60;
        hour += 1;
    }

    // Local time is nine hours ahead of UT; counted from the start of the
    // night date's day, and not carried into the next month.
    r.ut_day = day + ((hour - 9) + (minute + second / 60) / 60) / 24;

    r.year = year;
    r.month = month;
    r.day = day;
    r.hour = hour;
    r.minute = minute;
    r.second = second;
    return r;
}

obs_record record_reduce(std::string_view line, bool reference_is_comparison,
                         std::string_view reference_magnitude_text) {
    return record_reduce(line, reference_is_comparison,
                         field_read(reference_magnitude_text));
}

}  // namespace lumdat
