// Heliocentric and barycentric Julian Dates of an instant, and the reading
// of the star's position they need.
#include "sky/sky_dates.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include <erfa.h>
#include <erfam.h>

#include "conversion/conversion_error.hpp"
#include "conversion/field_read.hpp"
#include "conversion/number_format.hpp"

namespace lumdat {
namespace {

// A refused angle of the star's position.
failure angle_refusal(run_value value, failure_kind kind, std::string_view text) {
    failure why;
    why.kind = kind;
    why.value = value;
    why.text = text;
    return why;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The numbers of a position: one decimal number, or two or three
// sexagesimal parts of which only the last may have decimals.
struct position_parts {
    double values[3] = {};
    int count = 0;  // 0 for a malformed text
};

// Reads digits with at most one full stop and no sign; false otherwise.
bool unsigned_read(std::string_view text, double& value, bool& has_point) {
    int digits = 0, points = 0;
    for (char c : text) {
        digits += is_digit(c);
        points += c == '.';
        if (!is_digit(c) && c != '.') return false;
    }
    has_point = points == 1;
    return digits > 0 && points <= 1 &&
           std::from_chars(text.data(), text.data() + text.size(), value,
                           std::chars_format::fixed).ec == std::errc{};
}

// Splits `text` at colons or blanks (a colon may have blanks about it).
position_parts parts_read(std::string_view text) {
    position_parts parts;
    text = blanks_trim(text);
    bool has_point = false;
    for (;;) {
        const std::size_t end = std::min(text.find_first_of(": \t"), text.size());
        if (parts.count == 3 || has_point ||
            !unsigned_read(text.substr(0, end), parts.values[parts.count], has_point))
            return {};
        ++parts.count;
        if (end == text.size()) return parts;
        text = blanks_trim(text.substr(end));
        if (text.front() == ':') text = blanks_trim(text.substr(1));
        if (text.empty()) return {};
    }
}

// Degrees (or hours) from the parts; false when a minute or second is 60 or
// more, or an earlier part is not whole.
bool parts_combine(const position_parts& parts, double& value) {
    value = parts.values[0];
    double scale = 1;
    for (int i = 1; i < parts.count; ++i) {
        if (parts.values[i] >= 60) return false;
        scale /= 60;
        value += parts.values[i] * scale;
    }
    return true;
}

}  // namespace

failure date_before_utc_failure(two_part_date date, std::string_view scale_name) {
    failure why = failure_make(failure_kind::date_before_utc, decimals_text(date.days(), 6));
    why.part = scale_name;
    return why;
}

sky_dates sky_dates_make(two_part_date utc, const sky_position& star) {
    return sky_dates_make(utc, star, {0, 0, 0});
}

sky_dates sky_dates_make(two_part_date utc, const sky_position& star,
                         const double (&observer)[3]) {
    // ERFA only warns before 1960 (and then leaves out TAI - UTC); a date
    // beyond its leap-second table keeps the last leap second, as it should.
    constexpr double utc_start = 2436934.5;  // 1960-01-01
    double tai1 = 0, tai2 = 0, tt1 = 0, tt2 = 0;
    if (!(utc.days() >= utc_start) || eraUtctai(utc.whole, utc.part, &tai1, &tai2) < 0)
        throw conversion_error({}, 0, date_before_utc_failure(utc, "JD_UTC"));
    eraTaitt(tai1, tai2, &tt1, &tt2);
    // TDB - TT is taken at the Earth's centre: the place's terms (at most
    // 2 microseconds; with no distance from the axis the UT they take drops
    // out) are left out.
    const double tdb1 = tt1;
    const double tdb2 = tt2 + eraDtdb(tt1, tt2, 0, 0, 0, 0) / ERFA_DAYSEC;
    // Outside 1900-2100 the Earth's ephemeris is less precise, still far
    // within what a light time needs; its warning status is not an error.
    double heliocentric[2][3], barycentric[2][3];
    eraEpv00(tdb1, tdb2, heliocentric, barycentric);
    double towards[3];
    eraS2c(star.right_ascension, star.declination, towards);
    // ERFA takes no const vectors.
    double place[3] = {observer[0], observer[1], observer[2]};
    double from_sun[3], from_barycentre[3];
    eraPpp(heliocentric[0], place, from_sun);
    eraPpp(barycentric[0], place, from_barycentre);
    // Light comes to the Sun (the barycentre) earlier than to the observer
    // by the observer's position, in au, along the line to the star.
    const double au_to_days = ERFA_AULT / ERFA_DAYSEC;
    return {{utc.whole, utc.part + eraPdp(towards, from_sun) * au_to_days},
            {tdb1, tdb2 + eraPdp(towards, from_barycentre) * au_to_days}};
}

std::optional<double> right_ascension_read(std::string_view text,
                                           std::vector<failure>& refusals) {
    const auto refuse = [&](failure_kind kind) {
        refusals.push_back(angle_refusal(run_value::right_ascension, kind, text));
        return std::nullopt;
    };
    std::string_view number = blanks_trim(text);
    double degrees = 0;
    if (!number.empty() && number.find_first_of(": \t") == std::string_view::npos) {
        // One number is degrees; a sign is allowed only to be refused as out
        // of range rather than as malformed.
        const bool minus = number.front() == '-';
        if (minus || number.front() == '+') number.remove_prefix(1);
        bool has_point = false;
        if (!unsigned_read(number, degrees, has_point))
            return refuse(failure_kind::angle_malformed);
        if ((minus && degrees != 0) || degrees >= 360)
            return refuse(failure_kind::angle_out_of_range);
        return degrees * ERFA_DD2R;
    }
    const position_parts parts = parts_read(number);
    if (parts.count == 0) return refuse(failure_kind::angle_malformed);
    double hours = 0;
    if (!parts_combine(parts, hours) || parts.values[0] > 23)
        return refuse(failure_kind::sexagesimal_out_of_range);
    return hours * 15 * ERFA_DD2R;
}

std::optional<double> declination_read(std::string_view text,
                                       std::vector<failure>& refusals) {
    std::string_view rest = blanks_trim(text);
    // The sign stands for the whole, so "-00:30" lies south.
    const bool minus = !rest.empty() && rest.front() == '-';
    if (minus || (!rest.empty() && rest.front() == '+')) rest.remove_prefix(1);
    const position_parts parts = parts_read(rest);
    double degrees = 0;
    if (parts.count == 0 || !parts_combine(parts, degrees) || degrees > 90) {
        refusals.push_back(angle_refusal(run_value::declination,
                                         parts.count == 0 ? failure_kind::angle_malformed
                                                          : failure_kind::angle_out_of_range,
                                         text));
        return std::nullopt;
    }
    return (minus ? -degrees : degrees) * ERFA_DD2R;
}

std::optional<sky_position> sky_position_read(std::string_view right_ascension,
                                              std::string_view declination,
                                              std::vector<failure>& refusals) {
    const std::optional<double> ra = right_ascension_read(right_ascension, refusals);
    const std::optional<double> dec = declination_read(declination, refusals);
    if (!ra || !dec) return std::nullopt;
    return sky_position{*ra, *dec};
}

}  // namespace lumdat
