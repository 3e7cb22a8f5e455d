// Why a run, one of its lines or a value given for it failed, as data that
// each front end words in its own terms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/words_language.hpp"

namespace lumdat {

// The files a run writes, as a failure names them.
enum class output_role : std::uint8_t {
    none,
    std_report,
    vsnet_report,
    plot,          // the SVG picture
    aavso_report,
    minima_table,  // the table of minima kept across nights
    oc_plot,       // the O-C diagram
};

// The values given for a run, as a refusal names the one at fault.
enum class run_value : std::uint8_t {
    none,
    reference_magnitude,
    colour_code,
    aavso_name,        // the star's AAVSO name
    aavso_observer,    // the observer's AAVSO code
    comparison_label,
    check_label,
    chart,
    right_ascension,
    declination,
    star_position,     // both of the above, as a value some other one needs
    aavso_date,        // the AAVSO report's date: a JD or an HJD
    utc_offset,        // the input's local time less UT
    minimum_from,      // where the minimum's points begin
    minimum_to,        // where they end
    minimum_noise,     // the noise of one point
    light_elements,    // a star's epoch and period: M0,P[,SCALE]
    minimum_type,      // primary or secondary, as given
    site,              // the observer's latitude, longitude and height
    star_name,         // the star's name in the reports
    observer_code,     // the observer's code in the reports
    minima_table,      // the table of minima kept across nights
    minimum,           // the time of minimum, asked for
    aavso_report,      // the AAVSO report, asked for
    oc_plot,           // the O-C diagram, asked for
    aavso_error,       // the AAVSO report's MERR: na, or from the check star
    language,          // the language of the texts: en or ja
};

// What a system call was doing when it failed.
enum class system_action : std::uint8_t {
    open_input,
    read_input,
    create,       // an output (the role says which)
    write,
    replace,
    sync_folder,
    read_output,  // an output read to be added to (the role says which)
};

// What went wrong.
enum class failure_kind : std::uint8_t {
    // A value given for a run; `value` names it, `text` holds it as given.
    value_missing,           // needed, and not given; `needed_by` says
                             // what needs it, where a value does
    value_unused,            // given, where no output asked for uses it
    value_not_a_number,      // the reference magnitude
    value_out_of_range,      // the reference magnitude, the UTC offset
    value_malformed,         // the UTC offset, an end of the minimum's points
    choice_bad,              // neither of the two words of its choice
                             // (choice_words)
    angle_malformed,         // neither a sexagesimal nor decimal degrees
    angle_out_of_range,      // as degrees
    sexagesimal_out_of_range,  // as hours (or degrees), minutes, seconds
    text_empty,
    text_blank,
    text_line_end,
    text_not_ascii,          // `part`: the byte
    text_delimiter,          // holds ","
    text_hash,               // holds "#"
    text_quote,              // holds '"'
    text_too_long,           // `limit`: the most characters
    colour_without_filter,   // `text`: the colour code
    // A line of the input (the error's line says which).
    month_blank,
    month_not_a_month,       // `text`: the month field
    aavso_number_too_long,   // `part`: MAG, CMAG, KMAG or MERR; `text`: it
                             // as written; `limit`: the most characters
    date_before_utc,         // a date before 1960, which UTC does not reach:
                             // `text` the date, `part` its scale's name
    // The run's files.
    input_missing,           // no input file given
    output_name_missing,     // `role`
    output_is_input,         // `role` would replace the input
    outputs_same_file,       // `other_role` and `role` are one file
    report_write_protected,  // `role`
    output_exists,           // `role`
    not_regular_file,        // `role`; `part`: what it is instead: "fifo",
                             // "character device", "block device", "socket"
    file_too_large,          // `role`; `limit`: the most bytes read of it
    link_dangling,           // `role` is a symbolic link; `text`: the file
                             // it leads to, which does not exist
    system,                  // `action` on `role` failed with `code`
    output_short,            // a stream took less than it was given
    earlier_report_unremoved,  // replaced, but the earlier report stays
    // A value of fields apart by commas (`value`, `text` as given): the
    // fields are too few or too many, or `part`, one of them, is not one.
    fields_miscounted,       // light elements, site
    epoch_bad,               // `part`: the epoch M0
    period_bad,              // `part`: the period P
    time_scale_bad,          // `part`: the scale of the light elements
    latitude_bad,            // `part`
    longitude_bad,           // `part`
    height_bad,              // `part`
    minimum_type_bad,        // `text`: neither primary nor secondary
    // The table of minima (the error's line says which line of it).
    table_header_bad,        // the first line is not "# minima of STAR"
    table_field_missing,     // `part`: the column the line stops before
    table_field_bad,         // `part`: the column; `text`: what it holds
    table_blank_expected,    // `part` and `text`: the columns either side
                             // of the blank column that is not blank
    table_other_star,        // `part`: the table's star; `text`: the night's
    fit_too_few,             // `limit`: the cycles apart the minima lie at
};

// What a failed landing leaves behind: an earlier report kept under
// another name, or a new one in place.
struct leftover {
    output_role role = output_role::none;
    bool earlier = true;   // the earlier report, kept as `path`; else the
                           // new one, which stays at `path`
    std::string path;

    bool operator==(const leftover&) const = default;
};

// A failure, with the figures its reason needs.
struct failure {
    failure_kind kind = failure_kind::system;
    run_value value = run_value::none;
    run_value needed_by = run_value::none;  // the value that needs `value`
    output_role role = output_role::none;
    output_role other_role = output_role::none;
    system_action action = system_action::read_input;
    int code = 0;            // the system's error number, or 0
    std::string text;        // what was given or found, as it stood
    std::string part;        // the part of `text` at fault
    std::int64_t limit = 0;  // the limit it met
    std::vector<leftover> leftovers;

    bool operator==(const failure&) const = default;
};

// Returns a failure of `kind` about `text`.
failure failure_make(failure_kind kind, std::string text = {});

// Returns the name a message in `language` gives `role` ("std report").
std::string_view output_role_name(output_role role,
                                  words_language language = words_language::english);

// Which bytes text_escape writes as escapes.
enum class escaped_bytes {
    beyond_printable_ascii,  // every byte that is not printable ASCII, and the backslash
    controls,                // only the control characters: a text as typed, in any script
};

// Returns `text` with the bytes `which` names written as escapes (\r, \n,
// \t, \\, \xNN), so that a message shows it whole and a terminal or a page
// shows it as it is.
std::string text_escape(std::string_view text,
                        escaped_bytes which = escaped_bytes::beyond_printable_ascii);

// Returns the failure in the core's words in `language`, without file and
// line: the words the command line, the window and the page show. A refused
// value is named `subject` (such as "reference magnitude"); without one, by
// its name in `language`. Every text given or found is quoted as
// text_escape writes it. The system's error text stays the system's.
std::string failure_words(const failure& why, std::string_view subject = {},
                          words_language language = words_language::english);

// Returns why `text`, typed for `value`, cannot stand in a line of a report
// (empty, blank, holding a line end or a byte that is not printable ASCII,
// or longer than `limit` characters; 0: no limit), or nothing when it can.
std::optional<failure> typed_text_refusal(std::string_view text, run_value value,
                                          std::size_t limit);

// Returns the name of `value` in a message in `language` ("right
// ascension", "赤経").
std::string_view run_value_name(run_value value,
                                words_language language = words_language::english);

}  // namespace lumdat
