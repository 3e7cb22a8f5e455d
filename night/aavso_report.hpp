// The AAVSO Extended File Format report of a night.
#pragma once

#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "line_fields.hpp"
#include "report_buffer.hpp"
#include "report_lines.hpp"

namespace lumdat {

// What an AAVSO report is written with, besides the lines.
struct aavso_settings {
    std::string star_name;       // NAME
    std::string observer_code;   // #OBSCODE
    std::string colour_code;     // mapped to FILT by filter_code_get
    std::string comparison_label = "na";
    std::string check_label = "na";
    std::string chart = "na";
    std::string software;        // #SOFTWARE, such as "lumdat2std 1.10"
    bool reference_is_comparison = true;  // CNAME is the comparison star
};

// Returns the AAVSO filter code of a colour code (Rc gives R, Ic gives I;
// U, B, V, CV, CR and TG stay as they are), or an empty view for a colour
// code the AAVSO report does not take.
std::string_view filter_code_get(std::string_view colour_code);

// The colour codes filter_code_get takes, as a message lists them.
inline constexpr std::string_view filter_colour_codes =
    "U, B, V, Rc, Ic, CV, CR, TG";

// Throws conversion_error (no path, no line) when `settings` cannot make a
// report: a colour code without a filter, or a text that is empty, holds
// the delimiter "," or a line end, or starts with "#".
void aavso_settings_check(const aavso_settings& settings);

// Writes the AAVSO report of a night as its lines come: the header, then
// one line per exposure, each ended by CR LF.
class aavso_report {
public:
    // `settings` must have passed aavso_settings_check.
    explicit aavso_report(aavso_settings settings);

    // Writes the header to `out`, where the lines follow.
    void open(std::streambuf& out);
    // Writes the line of an exposure whose mid-exposure Julian Date is
    // `julian_date` (units of 0.00001 day), with its line's fields and the
    // numbers its reports were written with.
    void line_write(std::int64_t julian_date, const line_fields& fields,
                    const report_numbers& numbers);
    // Hands the last lines to the file.
    void close();

private:
    aavso_settings settings_;
    // The texts around the numbers, the same on every line.
    text_piece name_;             // NAME and its delimiter
    text_piece after_magnitude_;  // MERR to CNAME
    text_piece after_reference_;  // KNAME
    text_piece line_end_;         // AMASS to NOTES, and the line end
    std::size_t line_max_;        // the room one line needs
    std::optional<report_buffer> text_;
};

}  // namespace lumdat
