// Heliocentric and barycentric dates in a build without ERFA (LUMDAT_ERFA
// off): none. The page is built with ERFA from its source (the web preset's
// LUMDAT_ERFA_SOURCE), as it reads the star's position.
#include "sky_dates.hpp"

namespace lumdat {

sky_dates sky_dates_make(two_part_date, const sky_position&) { __builtin_trap(); }

}  // namespace lumdat
