// Reduction of one input line to an observation.
#include "conversion/record_reduce.hpp"

#include <string>

#include "conversion/conversion_error.hpp"
#include "conversion/field_read.hpp"
#include "conversion/line_fields.hpp"
#include "conversion/month_days.hpp"

namespace lumdat {
namespace {

// The field at `place`, cut short by the end of the line, read leniently.
// Dates, times and exposures are usually plain digits, which read as they
// stand.
[[gnu::always_inline]] inline double field_at(std::string_view line, field_place place) {
    if (place.start >= line.size()) return 0.0;
    const std::string_view text = field_text(line, place);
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
    std::string_view field = field_text(line, line_columns::month);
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
                         double reference_magnitude, double utc_offset_hours) {
    // Worked out in the record's own fields.
    obs_record r;
    auto& [year, month, day, hour, minute, second, ut_day, magnitude, decimals] = r;
    namespace at = line_columns;
    day = field_at(line, at::day);
    month = field_at(line, at::month);
    year = field_at(line, at::year);
    hour = field_at(line, at::hour);

    if (night_date_move(day, month, year, hour)) {
        const int slot = month_slot_find(month);
        if (slot < 0) month_error_throw(line);
        day = month_days[static_cast<std::size_t>(slot)];
        // Exact comparison on purpose: only a February of the table gets 29.
        if (month == 2 && month_length_get(2, year) == 29) day = 29;
    }

    minute = field_at(line, at::minute);
    second = field_at(line, at::second);
    const double exposure = field_at(line, at::exposure);

    // Only the reference star's magnitude is read of the check and the
    // comparison star.
    const magnitude_places& stars =
        is_two_decimal_layout(line) ? at::two_decimal : at::three_decimal;
    const double reference =
        field_at(line, reference_is_comparison ? stars.comparison : stars.check);
    const double variable = field_at(line, stars.variable);
    decimals = static_cast<std::int16_t>(stars.decimals);
    magnitude = (variable - reference) + reference_magnitude;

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

    // UT, counted from the start of the night date's day, and not carried
    // into another month. A quarter-hour offset is exact in a double.
    ut_day = day + ((hour - utc_offset_hours) + (minute + second / 60) / 60) / 24;
    return r;
}

obs_record record_reduce(std::string_view line, bool reference_is_comparison,
                         std::string_view reference_magnitude_text) {
    return record_reduce(line, reference_is_comparison,
                         field_read(reference_magnitude_text));
}

}  // namespace lumdat
