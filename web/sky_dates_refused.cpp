// Heliocentric and barycentric dates on the page: the command line alone
// makes them (with ERFA, which the page is built without), and the page
// never asks for them.
#include "conversion_error.hpp"
#include "sky_dates.hpp"

namespace lumdat {

sky_dates sky_dates_make(two_part_date, const sky_position&) {
    throw conversion_error({}, 0, 0,
                           "heliocentric and barycentric dates are made by the "
                           "command line (lumdat2std --ra --dec)");
}

}  // namespace lumdat
