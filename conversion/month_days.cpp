// The month table and the calendar rules built on it.
#include "conversion/month_days.hpp"

#include <cmath>

namespace lumdat {

int month_slot_find(double month) {
    const double slot = std::round(month);  // halves away from zero
    if (!(slot >= 0 && slot <= 12)) return -1;
    return static_cast<int>(slot);
}

int month_length_get(int month, double year) {
    // The leap rule works on the two-digit year; for 00 to 99 it is the
    // calendar's.
    if (month == 2 && std::fmod(year, 4.0) == 0) return 29;
    return month_days[static_cast<std::size_t>(month)];
}

}  // namespace lumdat
