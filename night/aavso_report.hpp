// The AAVSO Extended File Format report of a night.
#pragma once

#include <cstdint>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include <vector>

#include "conversion/conversion_run.hpp"
#include "conversion/failure.hpp"
#include "conversion/report_buffer.hpp"
#include "night/night_figures.hpp"

namespace lumdat {

// What an AAVSO report is written with, besides the lines and the run's own
// values (its colour code and reference star).
struct aavso_settings {
    std::string star_name;       // NAME
    std::string observer_code;   // #OBSCODE
    std::string comparison_label = "na";
    std::string check_label = "na";
    std::string chart = "na";
    bool heliocentric_date = false;  // DATE is an HJD, not a JD
    // MERR is the night's standard deviation of check minus comparison,
    // not na: the report is then held in memory until close().
    bool error_from_check = false;
    // With error_from_check, the report is not held: each MERR is written
    // as a mark (aavso_error_mark_2 or aavso_error_mark_3, for a line of
    // two or three decimals) and the caller puts error_texts() in its place
    // once the report is closed.
    bool error_marked = false;
};

// The marks MERR is written as with error_marked: bytes no text of the
// report holds, telling the line's decimals.
inline constexpr char aavso_error_mark_2 = '\x02';
inline constexpr char aavso_error_mark_3 = '\x03';

// What the marks of a report written with error_marked stand for: MERR for
// lines of two and of three decimals, none where no line has them.
struct aavso_error_texts {
    std::optional<std::string> decimals_2, decimals_3;
};

// The AAVSO report's texts as given for a run; none: not given.
struct aavso_given {
    std::optional<std::string> observer_code;  // needed
    std::optional<std::string> star_name;      // needed
    std::optional<std::string> comparison_label, check_label, chart;  // none: na
    bool heliocentric_date = false;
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

// Returns the settings of the AAVSO report of a run converted with
// `colour_code`, from the texts `given`, or none after adding to `refusals`
// every reason the report cannot be made, in this order: the observer code
// and the star's name not given (nothing may stand in for them), an HJD
// date without the star's position (`has_star_position`), a colour code
// without filter, and each text (name, observer code, labels, chart) that
// is empty, blank, longer than its field takes, or holds a character other
// than printable ASCII, the delimiter ",", "#" or a double quote.
std::optional<aavso_settings> aavso_settings_make(const aavso_given& given,
                                                  std::string_view colour_code,
                                                  bool has_star_position,
                                                  std::vector<failure>& refusals);

// Writes the AAVSO report of a night as its lines come: the header, then
// one line per exposure, each ended by CR LF.
class aavso_report {
public:
    // `settings` from aavso_settings_make, for the night of run `run`.
    aavso_report(aavso_settings settings, const run_request& run);

    // Writes the header to `out`, where the lines follow.
    void open(std::streambuf& out);
    // Writes the line of input line `number`, an exposure whose
    // mid-exposure date is `julian_date` (a JD, or an HJD by the settings;
    // units of 0.00001 day), with its line's values and the star's airmass
    // then (AMASS, four decimals; na where none). Throws conversion_error
    // (line `number`) for a magnitude longer than the format takes.
    void line_write(std::uint64_t number, std::int64_t julian_date,
                    const line_values& values, std::optional<double> airmass = {});
    // Hands the last lines to the file; with error_from_check, every line,
    // with MERR the standard deviation of `check_less_comparison` (na with
    // fewer than two exposures). Throws conversion_error when that is longer
    // than the format takes.
    void close(const difference_spread& check_less_comparison);
    // Returns what the marks stand for, once closed with error_marked.
    const aavso_error_texts& error_texts() const { return error_texts_; }

private:
    aavso_settings settings_;
    bool reference_is_comparison_;
    // The texts around the numbers, the same on every line.
    text_piece name_;             // NAME and its delimiter
    text_piece after_error_;      // FILT to CNAME
    text_piece after_reference_;  // KNAME
    text_piece line_end_;         // GROUP to NOTES, and the line end
    bool reference_na_;           // CNAME is na, and so is CMAG
    bool other_na_;               // KNAME is na, and so is KMAG
    std::size_t line_max_;        // the room one line needs
    std::streambuf* out_ = nullptr;
    std::stringbuf held_;         // the lines, with error_from_check
    std::optional<report_buffer> text_;
    bool has_decimals_[2] = {};   // lines of two, of three decimals written
    aavso_error_texts error_texts_;
};

}  // namespace lumdat
