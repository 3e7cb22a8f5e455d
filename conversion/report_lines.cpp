// The two report line formats.
#include "report_lines.hpp"

#include <cmath>
#include <cstdlib>

#include "month_days.hpp"
#include "number_format.hpp"

namespace lumdat {
namespace {

const number_pattern four_digits = number_pattern_parse("0000");
const number_pattern two_digits = number_pattern_parse("00");
const number_pattern two_digits_blank = number_pattern_parse("00 ");
const number_pattern std_magnitude_2 = number_pattern_parse("#.00");
const number_pattern std_magnitude_3 = number_pattern_parse("#.000");
const number_pattern ut_day_pattern = number_pattern_parse("00.00000");
const number_pattern vsnet_magnitude_2 = number_pattern_parse("#0.00");
const number_pattern vsnet_magnitude_3 = number_pattern_parse("#0.000");

// A whole month 1 to 12, or 0 for any other value.
int calendar_month_get(double month) {
    if (!(month >= 1 && month <= 12) || month != std::floor(month)) return 0;
    return static_cast<int>(month);
}

// Largest count of 10^-5 day units the month move works on; a larger
// value, impossible from an input line, is written as it stands.
constexpr int units_digits_max = 17;

long long units_read(const char* digits, int count) {
    long long units = 0;
    for (int i = 0; i < count; ++i) units = units * 10 + (digits[i] - '0');
    return units;
}

int units_write(long long units, char* digits) {
    char reversed[24];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    for (int i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
    return count;
}

}  // namespace

void std_line_append(std::string& out, const obs_record& record,
                     std::string_view star_name, std::string_view colour_code,
                     std::string_view observer_code) {
    double hour = record.hour;
    double minute = record.minute;
    // The second is rounded before it is written, so that a second that
    // rounds to 60 moves into the minute instead of being written as 60.
    char digits[400];
    int count = decimal_round(record.second, 0, digits);
    double second = record.second;
    if (!std::signbit(record.second) && count == 2 && digits[0] == '6' &&
        digits[1] == '0') {
        second = 0;
        minute += 1;
        if (minute >= 60) {
            minute -= 60;
            hour += 1;
        }
    }
    out += star_name;
    out += ' ';
    number_format_append(out, 2000 + record.year, four_digits);
    number_format_append(out, record.month, two_digits);
    number_format_append(out, record.day, two_digits);
    number_format_append(out, hour, two_digits);
    number_format_append(out, minute, two_digits);
    number_format_append(out, second, two_digits_blank);
    number_format_append(out, record.magnitude,
                         record.decimals == 2 ? std_magnitude_2 : std_magnitude_3);
    out += colour_code;
    out += ' ';
    out += observer_code;
}

void vsnet_line_append(std::string& out, const obs_record& record,
                       std::string_view star_name, std::string_view colour_code,
                       std::string_view observer_code) {
    double year = record.year;
    double month = record.month;
    char digits[400];
    int count = decimal_round(record.ut_day, 5, digits);
    const bool negative = std::signbit(record.ut_day);
    // The UT day runs past the end of the night date's month when the night
    // ends after midnight UT on its last day: then the date is the next
    // month's. Decided and moved on the value as it is written (five
    // decimals), so the move itself cannot change a digit.
    if (const int calendar_month = calendar_month_get(month);
        calendar_month != 0 && !negative && count <= units_digits_max) {
        const long long units = units_read(digits, count);
        const long long length = month_length_get(calendar_month, year);
        if (units >= (length + 1) * 100000) {
            count = units_write(units - length * 100000, digits);
            if (calendar_month == 12) {
                month = 1;
                year += 1;
            } else {
                month += 1;
            }
        }
    }
    out += star_name;
    out += "   ";
    number_format_append(out, 2000 + year, four_digits);
    number_format_append(out, month, two_digits);
    if (std::isfinite(record.ut_day))
        digits_layout_append(out, negative, digits, count, ut_day_pattern);
    else
        number_format_append(out, record.ut_day, ut_day_pattern);
    out += "   ";
    if (record.magnitude < 10) out += ' ';
    number_format_append(out, record.magnitude, record.decimals == 2
                                                    ? vsnet_magnitude_2
                                                    : vsnet_magnitude_3);
    out += colour_code;
    out += "   ";
    out += observer_code;
    out += ".VSOLJ";
}

std::string std_line_make(const obs_record& record, std::string_view star_name,
                          std::string_view colour_code,
                          std::string_view observer_code) {
    std::string out;
    std_line_append(out, record, star_name, colour_code, observer_code);
    return out;
}

std::string vsnet_line_make(const obs_record& record,
                            std::string_view star_name,
                            std::string_view colour_code,
                            std::string_view observer_code) {
    std::string out;
    vsnet_line_append(out, record, star_name, colour_code, observer_code);
    return out;
}

}  // namespace lumdat
