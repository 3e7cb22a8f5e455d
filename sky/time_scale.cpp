// The time scales of a time of minimum, the reading of a Julian Date, and
// the conversion of a date from one scale to another.
#include "sky/time_scale.hpp"

#include <cmath>
#include <string>

#include "conversion/field_read.hpp"

namespace lumdat {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The date on `scale` of the instant `utc`.
two_part_date date_on(time_scale scale, two_part_date utc, const sky_position& star) {
    switch (scale) {
    case time_scale::jd_utc: return utc;
    case time_scale::hjd_utc: return sky_dates_make(utc, star).heliocentric_utc;
    case time_scale::bjd_tdb: return sky_dates_make(utc, star).barycentric_tdb;
    }
    return utc;
}

}  // namespace

std::string_view time_scale_name(time_scale scale) {
    switch (scale) {
    case time_scale::jd_utc: return "JD_UTC";
    case time_scale::hjd_utc: return "HJD";
    case time_scale::bjd_tdb: return "BJD_TDB";
    }
    return {};
}

std::optional<time_scale> time_scale_find(std::string_view name) {
    for (const time_scale scale : {time_scale::jd_utc, time_scale::hjd_utc, time_scale::bjd_tdb})
        if (is_same_in_any_case(name, time_scale_name(scale))) return scale;
    return std::nullopt;
}

std::optional<two_part_date> julian_date_read(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() || whole.size() > 9) return std::nullopt;
    for (const char c : whole)
        if (!is_digit(c)) return std::nullopt;
    for (const char c : decimals)
        if (!is_digit(c)) return std::nullopt;
    // Each part reads to the double nearest it: the whole days exactly.
    return two_part_date{field_read(whole),
                         decimals.empty() ? 0.0 : field_read(text.substr(point))};
}

std::int64_t julian_date_units(two_part_date date, int decimals) {
    // The whole days apart from the rest, so that the product below is
    // taken of a number below a few days and keeps its digits.
    const double days = std::floor(date.whole);
    const double rest = (date.whole - days) + date.part;
    const double more = std::floor(rest);
    const double scale = std::pow(10.0, decimals);
    return static_cast<std::int64_t>(days + more) * static_cast<std::int64_t>(scale) +
           std::llround((rest - more) * scale);
}

two_part_date date_convert(two_part_date date, time_scale from, time_scale to,
                           const sky_position& star) {
    if (from == to) return date;
    // The instant in UTC: a date on either scale runs with UTC within a
    // ten-thousandth (the light time changes slowly), so each step takes
    // the miss about four digits further.
    two_part_date utc = date;
    for (int step = 0; from != time_scale::jd_utc && step < 8; ++step) {
        const two_part_date on = date_on(from, utc, star);
        const double miss = (date.whole - on.whole) + (date.part - on.part);
        utc.part += miss;
        if (std::abs(miss) < 1e-13) break;
    }
    return date_on(to, utc, star);
}

}  // namespace lumdat
