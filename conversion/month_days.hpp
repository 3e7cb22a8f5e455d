// The month table and the calendar rules built on it.
#pragma once

#include <array>
#include <cstdint>

namespace lumdat {

// Lengths of the months 1 to 12 in slots 1 to 12; slot 0 holds 0.
inline constexpr std::array<std::int16_t, 13> month_days = {
    0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Returns the table slot for `month` rounded to the nearest whole number
// (halves away from zero), or -1 when that lies outside 0 to 12.
int month_slot_find(double month);

// Returns the length of a month 1 to 12 of the two-digit `year`: the table's
// value, 29 for February when the year divides by 4. For 00 to 99 that is
// the calendar's rule.
int month_length_get(int month, double year);

// The same for a whole year.
inline int month_length_get(int month, int year) {
    if (month == 2 && year % 4 == 0) return 29;
    return month_days[static_cast<std::size_t>(month)];
}

// Moves a local date and hour into the night-date convention: from
// midnight to 09:59 an observation belongs to the evening before, at hours
// 24 to 33. Returns true when the day fell back before the first of its
// month: the month and year are then the previous month's, and the caller
// sets the day to that month's last.
template <typename number>
bool night_date_move(number& day, number& month, number& year, number& hour) {
    if (hour < 10) {
        hour += 24;
        day -= 1;
    }
    if (day != 0) return false;
    month -= 1;
    if (month == 0) {
        month = 12;
        year -= 1;
    }
    return true;
}

}  // namespace lumdat
