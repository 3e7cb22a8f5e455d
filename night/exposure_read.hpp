// Strict reading of an input line as an exposure, for the night's further
// outputs (summary, plot, AAVSO report).
#pragma once

#include <cstdint>
#include <string_view>

namespace lumdat {

// A number read from a field: a whole count of units of its last decimal,
// so that it can be written again with the decimals it had.
struct decimal_field {
    std::int32_t units = 0;    // negative for a number below zero
    std::int8_t decimals = 0;  // digits after the point

    bool operator==(const decimal_field&) const = default;
};

// Reads `text` strictly: blanks (spaces, tabs) around it are ignored; what
// is left must be an optional sign, digits, an optional point and digits,
// with at least one digit and at most nine. Returns false for anything else.
bool decimal_read(std::string_view text, decimal_field& out);

// Returns the number `field` holds, rounded once to a double.
double decimal_value(const decimal_field& field);

// Writes `field` with its own decimals at `out`: a minus unless it is zero,
// at least one digit before the point, no point without decimals; returns
// the end. The number takes at most 12 characters.
char* decimal_write(char* out, const decimal_field& field);

// The fields of an input line that describes an exposure.
struct exposure {
    // UT of mid-exposure: the local start plus half the exposure, less nine
    // hours, in instant units since 1970-01-01 00:00 UT.
    std::int64_t instant = 0;
    // The night date (the local date at the start, the day before when it
    // began before 10 h), as days since 1970-01-01.
    std::int64_t night_day = 0;
    decimal_field check;
    decimal_field comparison;
    decimal_field variable;

    bool operator==(const exposure&) const = default;
};

// Reads `line` (its columns as in doc/formats.md) as an exposure: returns
// true and sets `out` when its date is a real date of 2000 to 2099, hour 0
// to 23, minute and second 0 to 59 (whole numbers), exposure a number not
// below zero and the three magnitudes numbers; false otherwise.
bool exposure_read(std::string_view line, exposure& out);

// exposure_read by its general readers alone. exposure_read reads the
// fields of a line as the photometry program writes them at their places,
// and must find what this finds.
bool exposure_read_general(std::string_view line, exposure& out);

}  // namespace lumdat
