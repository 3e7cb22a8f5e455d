// The observer's site: its reading, and the airmass of a star's altitude
// there.
#include "sky/observer_site.hpp"

#include <cmath>
#include <numbers>

#include "conversion/field_read.hpp"

namespace lumdat {
// Each bad field adds its own refusal, so one text can report several faults at once.
std::optional<observer_site> observer_site_read(std::string_view text,
                                                std::vector<failure>& refusals) {
    failure why;
    why.value = run_value::site;
    why.text = text;
    const std::vector<std::string_view> fields = comma_fields_split(text);
    // Two or three fields are expected: latitude, longitude, then an optional height, which stays
    // 0 when left out.
    if (fields.size() < 2 || fields.size() > 3) {
        why.kind = failure_kind::fields_miscounted;
        refusals.push_back(why);
        return std::nullopt;
    }
    const struct {
        failure_kind kind;
        double least, most;
    } ranges[] = {
        {failure_kind::latitude_bad, -90, 90},
        {failure_kind::longitude_bad, -180, 180},
        {failure_kind::height_bad, -500, 9000},
    };
    double values[3] = {};
    bool good = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A field that is not a plain decimal becomes NaN. The negated range test is true for NaN,
        // so such a field is refused with its own kind.
        values[i] = is_plain_decimal(fields[i]) ? field_read(fields[i]) : NAN;
        if (!(values[i] >= ranges[i].least && values[i] <= ranges[i].most)) {
            why.kind = ranges[i].kind;
            why.part = fields[i];
            refusals.push_back(why);
            good = false;
        }
    }
    if (!good) return std::nullopt;
    constexpr double degree = std::numbers::pi / 180;
    // Latitude and longitude become radians, while the height stays as it was given.
    return observer_site{values[0] * degree, values[1] * degree, values[2]};
}

std::optional<double> airmass_from_altitude(double altitude) {
    // The negated test refuses NaN as well as altitudes at or below the horizon.
    if (!(altitude > 0)) return std::nullopt;
    // The cosine of the true zenith angle.
    const double c = std::sin(altitude);
    // At the zenith c = 1, so the numerator is 1.1604647 and the denominator is 1.160464278, which
    // gives an airmass of about 1.0000.
    return (1.002432 * c * c + 0.148386 * c + 0.0096467) /
           (c * c * c + 0.149864 * c * c + 0.0102963 * c + 0.000303978);
}

}  // namespace lumdat
