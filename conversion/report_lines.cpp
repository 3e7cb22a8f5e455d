// The two report line formats.
#include "conversion/report_lines.hpp"

#include <cstring>
#include <vector>

#include "conversion/month_days.hpp"
#include "conversion/number_format.hpp"

namespace lumdat {
namespace {

// Room for the numbers of one line: at most seven, each below
// number_limit with five decimals, with their blanks.
constexpr std::size_t numbers_room = 7 * 24 + 16;

// A whole month 1 to 12, or 0 for any other value.
int calendar_month_get(double month) {
    if (!(month >= 1 && month <= 12)) return 0;
    const int whole = static_cast<int>(month);
    return whole == month ? whole : 0;
}

template <typename maker>
std::string line_make(const obs_record& record, std::string_view star_name,
                      std::string_view colour_code,
                      std::string_view observer_code, maker write) {
    const line_texts texts(star_name, colour_code, observer_code);
    std::vector<char> line(texts.line_room);
    char* end = write(line.data(), report_numbers_make(record), texts);
    return std::string(line.data(), end);
}

}  // namespace

report_numbers report_numbers_make(const obs_record& record) {
    report_numbers n;
    n.year = decimal_units(2000 + record.year, 0);
    n.month = decimal_units(record.month, 0);
    n.day = decimal_units(record.day, 0);

    // The second is rounded before it is written, so that a second that
    // rounds to 60 moves into the minute instead of being written as 60.
    double hour = record.hour;
    double minute = record.minute;
    n.second = decimal_units(record.second, 0);
    if (n.second == 60) {
        n.second = 0;
        minute += 1;
        if (minute >= 60) {
            minute -= 60;
            hour += 1;
        }
    }
    n.hour = decimal_units(hour, 0);
    n.minute = decimal_units(minute, 0);

    // The UT day lies in another month than the night date's when the night
    // ends after midnight UT on its last day, or begins before midnight UT on
    // its first: then the date is that month's. Decided and moved on the
    // value as it is written (five decimals), so the move itself cannot
    // change a digit. Only a real day and a night's hour (10 h on) move
    // back: a line whose fields are none keeps its UT day as it came.
    double year = record.year;
    double month = record.month;
    n.ut_day = decimal_units(record.ut_day, 5);
    const bool is_night = record.day >= 1 && record.hour >= 10;
    if (calendar_month_get(month) != 0 && (is_night || n.ut_day >= 100000))
        ut_day_month_move(n.ut_day, month, year);
    n.vsnet_year = decimal_units(2000 + year, 0);
    n.vsnet_month = decimal_units(month, 0);

    n.decimals = record.decimals == 2 ? 2 : 3;
    n.magnitude = decimal_units(record.magnitude, n.decimals);
    n.magnitude_below_ten = record.magnitude < 10;
    return n;
}

text_piece::text_piece(std::string text) : text_(std::move(text)) {
    if (text_.size() <= sizeof short_) text_.copy(short_, text_.size());
}

char* text_piece::put(char* out) const {
    // Typed texts are short: one fixed move costs less than a copy of their
    // length, and what it writes past the text is written over next.
    if (text_.size() <= sizeof short_)
        std::memcpy(out, short_, sizeof short_);
    else
        std::memcpy(out, text_.data(), text_.size());
    return out + text_.size();
}

line_texts::line_texts(std::string_view star_name,
                       std::string_view colour_code,
                       std::string_view observer_code)
    : std_before(std::string(star_name) + " "),
      std_after(std::string(colour_code) + " " + std::string(observer_code)),
      vsnet_before(std::string(star_name) + "   "),
      vsnet_after(std::string(colour_code) + "   " +
                  std::string(observer_code) + ".VSOLJ"),
      line_room(vsnet_before.size() + vsnet_after.size() + numbers_room +
                text_piece_slack) {}

namespace {

// Writes the magnitude of `n` with the pattern of its layout's decimals,
// `two` or `three`.
[[gnu::always_inline]] inline char* magnitude_write(char* p, const report_numbers& n,
                                                    number_pattern two,
                                                    number_pattern three) {
    return n.decimals == 2 ? units_write(p, n.magnitude, two)
                           : units_write(p, n.magnitude, three);
}

// Writes each of `counts` with two digits.
template <typename... count>
[[gnu::always_inline]] inline char* two_digits_write(char* p, count... counts) {
    ((p = units_write(p, counts, two_digits)), ...);
    return p;
}

}  // namespace

char* std_line_write(char* out, const report_numbers& n,
                     const line_texts& texts) {
    char* p = texts.std_before.put(out);
    // The night date and the local time of mid-exposure, fourteen digits.
    p = units_write(p, n.year, four_digits);
    p = two_digits_write(p, n.month, n.day, n.hour, n.minute, n.second);
    *p++ = ' ';
    p = magnitude_write(p, n, std_magnitude_2, std_magnitude_3);
    return texts.std_after.put(p);
}

char* vsnet_line_write(char* out, const report_numbers& n,
                       const line_texts& texts) {
    char* p = texts.vsnet_before.put(out);
    p = units_write(p, n.vsnet_year, four_digits);
    p = units_write(p, n.vsnet_month, two_digits);
    p = units_write(p, n.ut_day, ut_day_pattern);
    // One more blank right-aligns magnitudes below 10 with the others.
    std::memcpy(p, "    ", 4);
    p += n.magnitude_below_ten ? 4 : 3;
    p = magnitude_write(p, n, vsnet_magnitude_2, vsnet_magnitude_3);
    return texts.vsnet_after.put(p);
}

std::string std_line_make(const obs_record& record, std::string_view star_name,
                          std::string_view colour_code,
                          std::string_view observer_code) {
    return line_make(record, star_name, colour_code, observer_code,
                     std_line_write);
}

std::string vsnet_line_make(const obs_record& record,
                            std::string_view star_name,
                            std::string_view colour_code,
                            std::string_view observer_code) {
    return line_make(record, star_name, colour_code, observer_code,
                     vsnet_line_write);
}

}  // namespace lumdat
