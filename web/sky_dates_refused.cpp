// Heliocentric and barycentric dates on the page: the command line alone
// makes them (with ERFA, which the page is built without), and the page
// never asks for them, having no box for the star's position.
#include "sky_dates.hpp"

namespace lumdat {

sky_dates sky_dates_make(two_part_date, const sky_position&) { __builtin_trap(); }

}  // namespace lumdat
