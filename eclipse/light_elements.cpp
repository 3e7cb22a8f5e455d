// A star's light elements, and a time of minimum's cycle and O-C against
// them.
#include "eclipse/light_elements.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "conversion/conversion_error.hpp"
#include "conversion/conversion_error.hpp"
#include "conversion/field_read.hpp"
#include "conversion/number_format.hpp"

namespace lumdat {
namespace {

// The shortest digits that read back as `value`.
std::string shortest_text(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

// A decimal number: units * 10^-decimals.
struct decimal {
    std::int64_t units = 0;
    int decimals = 0;
};

// The decimal that shortest_text writes of `value`, when it has at most 12
// decimals and 18 digits.
std::optional<decimal> decimal_of(double value) {
    const std::string text = shortest_text(value);
    decimal d;
    bool after_point = false;
    int digits = 0;
    for (const char c : text) {
        if (c == '.') {
            after_point = true;
        } else if (c != '-') {
            d.units = d.units * 10 + (c - '0');
            d.decimals += after_point;
            if (++digits > 18) return std::nullopt;
        }
    }
    if (d.decimals > 12) return std::nullopt;
    if (value < 0) d.units = -d.units;
    return d;
}

// 10^n, n from 0 to 18.
std::int64_t ten_power(int n) {
    std::int64_t power = 1;
    while (n-- > 0) power *= 10;
    return power;
}

// `units` at 10^-`from` taken to 10^-`to` (to <= from), halves away from zero.
std::int64_t units_round(std::int64_t units, int from, int to) {
    if (from <= to) return units * ten_power(to - from);
    const std::int64_t step = ten_power(from - to);
    const std::int64_t size = (units < 0 ? -units : units);
    const std::int64_t rounded = (size + step / 2) / step;
    return units < 0 ? -rounded : rounded;
}

// O - C in millionths of a day done in whole numbers, or none where a
// number has too many digits for them (then the doubles' difference is
// rounded instead).
std::optional<std::int64_t> o_minus_c_exact(const minimum_cycle& cycle,
                                            const light_elements& elements) {
    constexpr int written = 6;  // the decimals of a written time
    const double epoch_days = std::floor(elements.epoch.whole);
    const double epoch_rest = (elements.epoch.whole - epoch_days) + elements.epoch.part;
    const std::optional<decimal> rest = decimal_of(epoch_rest);
    const std::optional<decimal> period = decimal_of(elements.period);
    if (!rest || !period) return std::nullopt;
    // The sum at 10^-k, k the most decimals of its terms; each term is at
    // most the few hundred thousand days of the Julian Dates' span.
    const int k = std::max({written, rest->decimals, period->decimals + 1});
    const std::int64_t observed =
        julian_date_units(cycle.observed, written) -
        static_cast<std::int64_t>(epoch_days) * ten_power(written);
    const auto twice_cycle = static_cast<std::int64_t>(2 * cycle.cycle);
    std::int64_t sum = 0, term = 0;
    if (__builtin_mul_overflow(observed, ten_power(k - written), &sum) ||
        __builtin_mul_overflow(period->units, twice_cycle * 5, &term) ||
        __builtin_mul_overflow(term, ten_power(k - period->decimals - 1), &term) ||
        __builtin_sub_overflow(sum, term, &sum) ||
        __builtin_sub_overflow(sum, rest->units * ten_power(k - rest->decimals), &sum))
        return std::nullopt;
    return units_round(sum, k, written);
}

}  // namespace

std::optional<light_elements> light_elements_read(std::string_view text,
                                                  std::vector<failure>& refusals) {
    failure why;
    why.value = run_value::light_elements;
    why.text = text;
    const auto refuse = [&](failure_kind kind, std::string_view part) {
        why.kind = kind;
        why.part = part;
        refusals.push_back(why);
    };
    const std::vector<std::string_view> fields = comma_fields_split(text);
    if (fields.size() < 2 || fields.size() > 3) {
        refuse(failure_kind::fields_miscounted, {});
        return std::nullopt;
    }
    light_elements elements;
    const std::size_t refused_before = refusals.size();
    const std::optional<two_part_date> epoch = julian_date_read(fields[0]);
    if (!epoch || !(epoch->days() >= 2'400'000 && epoch->days() <= 2'600'000))
        refuse(failure_kind::epoch_bad, fields[0]);
    else
        elements.epoch = *epoch;
    elements.period = is_plain_decimal(fields[1]) ? field_read(fields[1]) : 0;
    if (!(elements.period >= 0.001 && elements.period < 100'000))
        refuse(failure_kind::period_bad, fields[1]);
    if (fields.size() == 3) {
        const std::optional<time_scale> scale = time_scale_find(fields[2]);
        if (!scale || *scale == time_scale::jd_utc)
            refuse(failure_kind::time_scale_bad, fields[2]);
        else
            elements.scale = *scale;
    }
    if (refusals.size() != refused_before) return std::nullopt;
    return elements;
}

std::string light_elements_text(const light_elements& elements) {
    // The whole days, then the decimals without their leading zero.
    const double days = std::floor(elements.epoch.whole);
    const double rest = (elements.epoch.whole - days) + elements.epoch.part;
    const double more = std::floor(rest);
    std::string decimals = shortest_text(rest - more);
    decimals.erase(0, 1);
    return shortest_text(days + more) + decimals + "," + shortest_text(elements.period) + "," +
           std::string(time_scale_name(elements.scale));
}

std::optional<minimum_type> minimum_type_read(std::string_view text,
                                              std::vector<failure>& refusals) {
    const std::string_view name = blanks_trim(text);
    for (const minimum_type type : {minimum_type::primary, minimum_type::secondary})
        if (is_same_in_any_case(name, minimum_type_name(type))) return type;
    failure why = failure_make(failure_kind::minimum_type_bad, std::string(text));
    why.value = run_value::minimum_type;
    refusals.push_back(std::move(why));
    return std::nullopt;
}

std::string_view minimum_type_name(minimum_type type) {
    return type == minimum_type::primary ? "primary" : "secondary";
}

std::variant<minimum_cycle, failure> minimum_cycle_find(two_part_date time, time_scale scale,
                                                        std::optional<minimum_type> type,
                                                        const light_elements& elements,
                                                        const std::optional<sky_position>& star) {
    if (scale == time_scale::jd_utc || (scale != elements.scale && !star)) {
        failure why = failure_make(failure_kind::value_missing);
        why.value = run_value::star_position;
        why.needed_by = run_value::light_elements;
        return why;
    }
    minimum_cycle found;
    try {
        found.observed =
            scale == elements.scale ? time : date_convert(time, scale, elements.scale, *star);
    } catch (const conversion_error& e) {
        // Refused as data, as the other reasons are; a time before 1960 is
        // told of the time as given, not of the instant in UTC it was taken
        // through. (Not rethrown: the page's exception runtime has no
        // rethrow.)
        if (e.why().kind == failure_kind::date_before_utc)
            return date_before_utc_failure(time, time_scale_name(scale));
        return e.why();
    }
    // The time from the epoch, the whole days apart from the decimals: the
    // difference of the wholes is exact.
    const double since = (found.observed.whole - elements.epoch.whole) +
                         (found.observed.part - elements.epoch.part);
    const double cycles = since / elements.period;
    if (type == minimum_type::primary)
        found.cycle = std::round(cycles);
    else if (type == minimum_type::secondary)
        found.cycle = std::floor(cycles) + 0.5;
    else
        found.cycle = std::round(2 * cycles) / 2;
    found.type = found.cycle == std::floor(found.cycle) ? minimum_type::primary
                                                        : minimum_type::secondary;
    found.computed = {elements.epoch.whole, elements.epoch.part + elements.period * found.cycle};
    // One rounding: the product is not rounded before the difference.
    found.o_minus_c = std::fma(-elements.period, found.cycle, since);
    return found;
}

std::int64_t o_minus_c_units(const minimum_cycle& cycle, const light_elements& elements) {
    return o_minus_c_exact(cycle, elements).value_or(decimal_units(cycle.o_minus_c, 6));
}

std::string o_minus_c_text(std::int64_t units) {
    char text[32];
    text[0] = '+';
    char* const start = text + 1;
    char* const end = units_write(start, units, {1, 6});
    return units < 0 ? std::string(start, end) : std::string(text, end);
}

}  // namespace lumdat
