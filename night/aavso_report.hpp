// The AAVSO Extended File Format report of a night.
#pragma once

#include <cstdint>
#include <optional>
#include <sstream>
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
    bool heliocentric_date = false;       // DATE is an HJD, not a JD
    // MERR is the night's standard deviation of check minus comparison,
    // not na: the report is then held in memory until close().
    bool error_from_check = false;
};

// The longest texts and numbers the format takes, in characters.
inline constexpr std::size_t aavso_name_limit = 30;   // NAME
inline constexpr std::size_t aavso_label_limit = 20;  // CNAME, KNAME
inline constexpr std::size_t aavso_chart_limit = 20;  // CHART
inline constexpr std::size_t aavso_magnitude_limit = 8;  // MAG, CMAG, KMAG
inline constexpr std::size_t aavso_error_limit = 6;      // MERR

// Returns the AAVSO filter code of a colour code (Rc gives R, Ic gives I;
// U, B, V, CV, CR and TG stay as they are), or an empty view for a colour
// code the AAVSO report does not take.
std::string_view filter_code_get(std::string_view colour_code);

// The colour codes filter_code_get takes, as a message lists them.
inline constexpr std::string_view filter_colour_codes =
    "U, B, V, Rc, Ic, CV, CR, TG";

// Returns `text` with every byte that is not printable ASCII written as an
// escape (\r, \n, \t, \xNN), so that a message shows it whole.
std::string text_escape(std::string_view text);

// Throws conversion_error (no path, no line) when `settings` cannot make a
// report: a colour code without a filter, or a text that is blank, longer
// than its field takes, or holds a character other than printable ASCII,
// the delimiter ",", "#" or a double quote. The message names the option
// the text comes from.
void aavso_settings_check(const aavso_settings& settings);

// The refusals of an AAVSO report without the observer's AAVSO code or the
// star's AAVSO name, which nothing else may stand in for.
inline constexpr std::string_view aavso_observer_missing =
    "--aavso needs --aavso-observer: your AAVSO observer code";
inline constexpr std::string_view aavso_name_missing =
    "--aavso needs --aavso-name: the star's AAVSO name";

// Returns the settings of an AAVSO report of a run converted with
// `colour_code` against the comparison star (or the check star), by the
// observer with AAVSO code `observer_code`, of the star with AAVSO name
// `star_name`, written by `software`; labels and chart are left "na".
// Throws conversion_error (no path, no line) with aavso_observer_missing,
// then aavso_name_missing, for one not given. Not checked otherwise.
aavso_settings aavso_settings_make(const std::optional<std::string>& observer_code,
                                   const std::optional<std::string>& star_name,
                                   std::string colour_code, bool reference_is_comparison,
                                   std::string software);

// Writes the AAVSO report of a night as its lines come: the header, then
// one line per exposure, each ended by CR LF.
class aavso_report {
public:
    // `settings` must have passed aavso_settings_check.
    explicit aavso_report(aavso_settings settings);

    // Writes the header to `out`, where the lines follow.
    void open(std::streambuf& out);
    // Writes the line of input line `number`, an exposure whose
    // mid-exposure date is `julian_date` (a JD, or an HJD by the settings;
    // units of 0.00001 day), with its line's fields and the numbers its
    // reports were written with. Throws conversion_error (line `number`) for
    // a magnitude longer than the format takes.
    void line_write(std::uint64_t number, std::int64_t julian_date,
                    const line_fields& fields, const report_numbers& numbers);
    // Hands the last lines to the file; with error_from_check, every line,
    // with MERR `check_deviation` (na when none). Throws conversion_error
    // when that is longer than the format takes.
    void close(std::optional<double> check_deviation = {});

private:
    aavso_settings settings_;
    // The texts around the numbers, the same on every line.
    text_piece name_;             // NAME and its delimiter
    text_piece after_error_;      // FILT to CNAME
    text_piece after_reference_;  // KNAME
    text_piece line_end_;         // AMASS to NOTES, and the line end
    bool reference_na_;           // CNAME is na, and so is CMAG
    bool other_na_;               // KNAME is na, and so is KMAG
    std::size_t line_max_;        // the room one line needs
    std::streambuf* out_ = nullptr;
    std::stringbuf held_;         // the lines, with error_from_check
    std::optional<report_buffer> text_;
};

}  // namespace lumdat
