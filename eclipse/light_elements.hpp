// A star's light elements, and a time of minimum's cycle and O-C against
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "conversion/failure.hpp"
#include "sky/calendar.hpp"
#include "sky/sky_dates.hpp"
#include "sky/time_scale.hpp"

namespace lumdat {

// The epoch of a primary minimum and the period: minima fall at
// M0 + P E, E whole for a primary minimum and half for a secondary.
struct light_elements {
    two_part_date epoch;                      // M0, a Julian Date on `scale`
    double period = 0;                        // P, days
    time_scale scale = time_scale::bjd_tdb;   // BJD_TDB or HJD
};

// Which star is eclipsed at a minimum.
enum class minimum_type : std::uint8_t { primary, secondary };

// Returns the light elements that `text` gives: "M0,P" or "M0,P,SCALE",
// the epoch a Julian Date from 2400000 to 2600000 (a reduced or modified
// Julian Date is refused), the period in days from 0.001 to below 100000, the
// scale BJD_TDB (when not given) or HJD, in any case; blanks about a field
// are passed over. Otherwise adds why to `refusals` and returns none.
std::optional<light_elements> light_elements_read(std::string_view text,
                                                  std::vector<failure>& refusals);

// Returns the elements as light_elements_read takes them, each number with
// the fewest digits that read back as it ("2443200.3063,1.1952478,BJD_TDB").
std::string light_elements_text(const light_elements& elements);

// Returns the type that `text` names, "primary" or "secondary" (in any
// case); otherwise adds why to `refusals` and returns none.
std::optional<minimum_type> minimum_type_read(std::string_view text,
                                              std::vector<failure>& refusals);

// Returns "primary" or "secondary".
std::string_view minimum_type_name(minimum_type type);

// A time of minimum placed against light elements.
struct minimum_cycle {
    double cycle = 0;  // E: whole for a primary minimum, a half for a secondary
    minimum_type type = minimum_type::primary;
    two_part_date observed;  // O: the time of minimum on the elements' scale
    two_part_date computed;  // C: M0 + P E
    double o_minus_c = 0;    // O - C, days
};

// Returns the cycle, the computed time and O - C of the minimum at `time`
// on `scale` against `elements`, on the elements' scale (a time on the
// other one is converted for the star at `star` first; a JD (UTC) is not
// heliocentric, and is refused). E is the nearest half cycle, and the type
// follows from it; with `type` given, the nearest cycle of that type (a
// secondary minimum of an eccentric orbit may lie far from phase 0.5).
// Refuses with the star's position missing for the light elements, and a
// time on the other scale before 1960 (date_before_utc), which UTC does
// not reach to take it across.
std::variant<minimum_cycle, failure> minimum_cycle_find(two_part_date time, time_scale scale,
                                                        std::optional<minimum_type> type,
                                                        const light_elements& elements,
                                                        const std::optional<sky_position>& star);

// Returns O - C in millionths of a day, as the lines of minima write it:
// exactly the difference of the observed time as they write it (six
// decimals) and M0 + P E, M0 and P as typed (the fewest digits that read as
// their doubles), rounded halves away from zero, so that it agrees to the
// last digit with the same sum done by hand.
std::int64_t o_minus_c_units(const minimum_cycle& cycle, const light_elements& elements);

// Returns O - C given in millionths of a day as days with a sign and six
// decimals ("+0.001534", "-0.000020").
std::string o_minus_c_text(std::int64_t units);

}  // namespace lumdat
