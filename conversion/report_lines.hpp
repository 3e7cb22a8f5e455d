// The two report line formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/obs_record.hpp"

namespace lumdat {

// The numbers of a record's two report lines, each rounded as its pattern
// writes it, as counts of units of the pattern's last decimal.
struct report_numbers {
    // The std line: night date, and local mid-exposure time with the
    // second rounded and carried into the minute and hour.
    std::int64_t year = 0;  // 2000 + the two-digit year
    std::int64_t month = 0;
    std::int64_t day = 0;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    // The vsnet line: year and month of the UT day, which is in units of
    // 1e-5 day.
    std::int64_t vsnet_year = 0;
    std::int64_t vsnet_month = 0;
    std::int64_t ut_day = 0;
    // The magnitude in units of 0.01 or 0.001 (`decimals`).
    std::int64_t magnitude = 0;
    bool magnitude_below_ten = false;  // before rounding
    int decimals = 2;

    bool operator==(const report_numbers&) const = default;
};

// Returns the numbers the two lines of `record` are written with.
report_numbers report_numbers_make(const obs_record& record);

// Returns the std format line of `record` (without line end): star name,
// blank, night date and local mid-exposure time as fourteen digits, blank,
// magnitude, colour code, blank, observer code.
std::string std_line_make(const obs_record& record, std::string_view star_name,
                          std::string_view colour_code,
                          std::string_view observer_code);

// Returns the vsnet format line of `record` (without line end): star name,
// year, month and UT day with five decimals, magnitude, colour code and
// observer code marked ".VSOLJ".
std::string vsnet_line_make(const obs_record& record,
                            std::string_view star_name,
                            std::string_view colour_code,
                            std::string_view observer_code);

// A typed text that stands before or after a line's numbers, copied in one
// move of a fixed size when it is short.
class text_piece {
public:
    explicit text_piece(std::string text);
    // Writes the text at `out` and returns its end; `out` has room for the
    // text and text_piece_slack characters more.
    char* put(char* out) const;
    std::size_t size() const { return text_.size(); }

private:
    std::string text_;
    char short_[32] = {};
};

// The characters a line may need past its end while it is written.
inline constexpr std::size_t text_piece_slack = 32;

// The typed texts of a run's lines, laid out once: what stands before and
// after the numbers in each format.
struct line_texts {
    line_texts(std::string_view star_name, std::string_view colour_code,
               std::string_view observer_code);
    text_piece std_before;    // star name, blank
    text_piece std_after;     // colour code, blank, observer code
    text_piece vsnet_before;  // star name, three blanks
    text_piece vsnet_after;   // colour code, three blanks, observer, ".VSOLJ"
    // The room a line needs while it is written, in either format.
    std::size_t line_room;
};

// Write the lines of `numbers` with `texts` at `out`, which has room for
// texts.line_room characters, and return the end.
char* std_line_write(char* out, const report_numbers& numbers,
                     const line_texts& texts);
char* vsnet_line_write(char* out, const report_numbers& numbers,
                       const line_texts& texts);

}  // namespace lumdat
