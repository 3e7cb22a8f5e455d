// An input line's fields taken as an exposure, for the night's further
// outputs (summary, picture, AAVSO report).
#include "sky/exposure_read.hpp"

#include "conversion/powers_of_ten.hpp"
#include "sky/calendar.hpp"

namespace lumdat {
namespace {

// The whole number a field of an exposure holds.
int whole_of(const decimal_field& field) {
    return field.units /
           static_cast<std::int32_t>(whole_tens[static_cast<std::size_t>(field.decimals)]);
}

}  // namespace

exposure exposure_of(const line_fields& f, int utc_offset_minutes) {
    exposure out;
    const int day = whole_of(f.day), month = whole_of(f.month), year = whole_of(f.year);
    const int hour = whole_of(f.hour), minute = whole_of(f.minute), second = whole_of(f.second);
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{2000 + year},
                              std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    const std::int64_t days = sys_days{date}.time_since_epoch().count();
    // Half the exposure in instant units (1/200 s) is the exposure in
    // hundredths of a second.
    const std::int64_t local_start_seconds =
        days * 86400 + hour * 3600 + minute * 60 + second;
    const std::int64_t half_exposure =
        f.exposure.units *
        static_cast<std::int64_t>(whole_tens[static_cast<std::size_t>(2 - f.exposure.decimals)]);
    out.instant = (local_start_seconds - std::int64_t{utc_offset_minutes} * 60) *
                      instant_units_per_second +
                  half_exposure;
    // From 0 h to 9:59 an exposure belongs to the evening before.
    out.night_day = sys_days{date} - std::chrono::days{hour < 10 ? 1 : 0};
    return out;
}

}  // namespace lumdat
