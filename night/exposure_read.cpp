// An input line's fields taken as an exposure, for the night's further
// outputs (summary, picture, AAVSO report).
#include "exposure_read.hpp"

#include "calendar.hpp"
#include "powers_of_ten.hpp"

namespace lumdat {
namespace {

// The whole number `field` holds ("7", "07.0"), when it is one from
// `lowest` to `highest`.
bool whole_get(const decimal_field& field, int lowest, int highest, int& out) {
    const auto scale =
        static_cast<std::int32_t>(whole_tens[static_cast<std::size_t>(field.decimals)]);
    if (field.units % scale != 0) return false;
    out = field.units / scale;
    return out >= lowest && out <= highest;
}

}  // namespace

bool exposure_read(const line_fields& f, int utc_offset_minutes, exposure& out) {
    // A plain line's are whole numbers in their ranges already.
    int day = f.day.units, month = f.month.units, year = f.year.units;
    int hour = f.hour.units, minute = f.minute.units, second = f.second.units;
    if (!f.is_plain &&
        (!f.is_clean || !whole_get(f.day, 1, 31, day) ||
         !whole_get(f.month, 1, 12, month) || !whole_get(f.year, 0, 99, year) ||
         !whole_get(f.hour, 0, 23, hour) || !whole_get(f.minute, 0, 59, minute) ||
         !whole_get(f.second, 0, 59, second) || f.exposure.units < 0 ||
         f.exposure.decimals > 2))
        return false;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{2000 + year},
                              std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return false;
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
    return true;
}

}  // namespace lumdat
