// Why a run, one of its lines or a value given for it failed, in the core's
// English words.
#include "failure.hpp"

#include <cstring>

namespace lumdat {
namespace {

// The reference magnitude as typed, shortened for a message.
std::string typed_quote(std::string_view text) {
    constexpr std::size_t shown = 24;
    if (text.size() <= shown) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, shown)) + "...\"";
}

std::string system_text(int code) { return std::strerror(code); }

std::string action_words(const failure& why) {
    const std::string role(output_role_name(why.role));
    switch (why.action) {
    case system_action::open_input: return "cannot open input";
    case system_action::read_input: return "cannot read input";
    case system_action::create: return "cannot create " + role;
    case system_action::write: return "cannot write " + role;
    case system_action::replace: return "cannot replace " + role;
    case system_action::sync_folder: return "cannot sync folder";
    }
    return {};
}

// The ranges a position's angle is read in, as a refusal says them.
std::string angle_range(run_value value, bool as_degrees) {
    if (value == run_value::declination)
        return "-90 to +90 degrees, minutes and seconds below 60";
    return as_degrees ? "degrees 0 to below 360"
                      : "hours 0 to 23, minutes and seconds below 60";
}

// What a column of the table of minima holds, as a refusal says it.
std::string_view column_form(std::string_view column) {
    if (column == "time") return "a Julian Date from 2400000 to below 2600000";
    if (column == "scale") return "BJD_TDB or HJD";
    if (column == "error") return "a number of days above 0 and below 10";
    if (column == "type") return "p, s or -";
    if (column == "E") return "a whole or half cycle, or -";
    if (column == "O-C") return "a number of days, or -";
    if (column == "points") return "a whole number";
    return "as the table writes it";
}

// Whether a value is written `na` when there is none (the AAVSO report's).
bool takes_na(run_value value) {
    return value == run_value::aavso_name || value == run_value::aavso_observer ||
           value == run_value::comparison_label || value == run_value::check_label ||
           value == run_value::chart;
}

std::string words_of(const failure& why, std::string_view subject) {
    const std::string named(subject.empty() ? run_value_name(why.value) : subject);
    const std::string quoted = named + " \"" + text_escape(why.text) + "\"";
    const std::string typed = named + " \"" + why.text + "\"";
    const std::string role(output_role_name(why.role));
    switch (why.kind) {
    case failure_kind::value_missing:
        if (why.needed_by == run_value::none) return named + " is needed";
        return named + " is needed for " + std::string(run_value_name(why.needed_by));
    case failure_kind::value_not_a_number:
        if (why.value == run_value::minimum_noise)
            return named + " " + typed_quote(why.text) + " is not a magnitude above zero";
        return named + " " + typed_quote(why.text) + " is not a number";
    case failure_kind::value_out_of_range:
        if (why.value == run_value::utc_offset)
            return named + " " + typed_quote(why.text) +
                   " is out of range: -12:00 to +14:00, in quarter hours";
        return named + " " + typed_quote(why.text) + " is out of range";
    case failure_kind::value_malformed:
        if (why.value == run_value::minimum_from || why.value == run_value::minimum_to)
            return named + " " + typed_quote(why.text) +
                   " is neither hh:mm (local time), hh:mm UT nor a Julian Date";
        return named + " " + typed_quote(why.text) + " is not +hh:mm or -hh:mm";
    case failure_kind::angle_malformed:
        return typed + (why.value == run_value::declination
                            ? " is not degrees:minutes:seconds or decimal degrees"
                            : " is not hours:minutes:seconds or decimal degrees");
    case failure_kind::angle_out_of_range:
        return typed + " is out of range: " + angle_range(why.value, true);
    case failure_kind::sexagesimal_out_of_range:
        return typed + " is out of range: " + angle_range(why.value, false);
    case failure_kind::text_empty:
        return named + " is empty" + (takes_na(why.value) ? " (write na for none)" : "");
    case failure_kind::text_blank:
        return quoted + " is blank" + (takes_na(why.value) ? " (write na for none)" : "");
    case failure_kind::text_line_end: return quoted + " contains a line end";
    case failure_kind::text_not_ascii:
        return quoted + " contains \"" + why.part +
               "\": the format takes printable ASCII only";
    case failure_kind::text_delimiter: return quoted + " contains the delimiter \",\"";
    case failure_kind::text_hash: return quoted + " contains \"#\"";
    case failure_kind::text_quote: return quoted + " contains a double quote";
    case failure_kind::text_too_long:
        return quoted + " is longer than " + std::to_string(why.limit) + " characters";
    case failure_kind::colour_without_filter:
        return named + " \"" + text_escape(why.text) + "\" has no AAVSO filter (accepted: " +
               why.part + ")";
    case failure_kind::month_blank: return "the month is blank (01 to 12)";
    case failure_kind::month_not_a_month:
        return "month " + why.text + " is not a month (01 to 12)";
    case failure_kind::aavso_number_too_long:
        return why.part + " " + why.text + " is longer than " + std::to_string(why.limit) +
               " characters, more than the AAVSO report takes";
    case failure_kind::date_before_utc:
        return "the date is before 1960, which UTC does not reach";
    case failure_kind::input_missing: return "no input file given";
    case failure_kind::output_name_missing: return "no file name given for the " + role;
    case failure_kind::output_is_input: return "the " + role + " would replace the input file";
    case failure_kind::outputs_same_file:
        return "the " + std::string(output_role_name(why.other_role)) + " and the " + role +
               " are the same file";
    case failure_kind::report_write_protected: return "the report is write-protected";
    case failure_kind::output_exists: return "the " + role + " exists";
    case failure_kind::system: return action_words(why) + ": " + system_text(why.code);
    case failure_kind::output_short: return "cannot write " + role;
    case failure_kind::minimum_refused: return why.text;
    case failure_kind::fields_miscounted:
        if (why.value == run_value::site)
            return typed + " is not LAT,LON or LAT,LON,HEIGHT";
        return typed + " are not M0,P or M0,P,SCALE";
    case failure_kind::epoch_bad:
        return typed + ": the epoch M0 \"" + why.part +
               "\" is not a Julian Date from 2400000 to 2600000";
    case failure_kind::period_bad:
        return typed + ": the period P \"" + why.part +
               "\" is not a number of days from 0.001 to below 100000";
    case failure_kind::time_scale_bad:
        return typed + ": the scale \"" + why.part + "\" is not BJD_TDB or HJD";
    case failure_kind::latitude_bad:
        return typed + ": the latitude \"" + why.part + "\" is not degrees from -90 to +90";
    case failure_kind::longitude_bad:
        return typed + ": the longitude \"" + why.part +
               "\" is not degrees from -180 to +180 (east positive)";
    case failure_kind::height_bad:
        return typed + ": the height \"" + why.part + "\" is not metres from -500 to +9000";
    case failure_kind::minimum_type_bad: return typed + " is not primary or secondary";
    case failure_kind::table_header_bad:
        return "the first line is not the table's header \"# minima of STAR\"";
    case failure_kind::table_field_missing: return "the line ends before its " + why.part;
    case failure_kind::table_field_bad:
        return "the " + why.part + " \"" + text_escape(why.text) + "\" is not " +
               std::string(column_form(why.part));
    case failure_kind::table_other_star:
        return "the table holds minima of \"" + why.part + "\", not of \"" + why.text + "\"";
    case failure_kind::fit_too_few:
        return "a fit of the light elements needs minima at two cycles or more; they are at " +
               std::to_string(why.limit);
    case failure_kind::earlier_report_unremoved:
        return "replaced, but cannot remove the earlier report: " + system_text(why.code);
    }
    return {};
}

}  // namespace

failure failure_make(failure_kind kind, std::string text) {
    failure why;
    why.kind = kind;
    why.text = std::move(text);
    return why;
}

std::string_view output_role_name(output_role role) {
    switch (role) {
    case output_role::none: return "output";
    case output_role::std_report: return "std report";
    case output_role::vsnet_report: return "vsnet report";
    case output_role::plot: return "SVG plot";
    case output_role::aavso_report: return "AAVSO report";
    }
    return {};
}

std::string_view run_value_name(run_value value) {
    switch (value) {
    case run_value::none: return "the value";
    case run_value::reference_magnitude: return "reference magnitude";
    case run_value::colour_code: return "colour code";
    case run_value::aavso_name: return "the AAVSO star name";
    case run_value::aavso_observer: return "the AAVSO observer code";
    case run_value::comparison_label: return "the comparison star label";
    case run_value::check_label: return "the check star label";
    case run_value::chart: return "the chart id";
    case run_value::right_ascension: return "right ascension";
    case run_value::declination: return "declination";
    case run_value::star_position: return "the star's position";
    case run_value::aavso_date: return "the AAVSO report's HJD date";
    case run_value::utc_offset: return "UTC offset";
    case run_value::minimum_from: return "start of the minimum's points";
    case run_value::minimum_to: return "end of the minimum's points";
    case run_value::minimum_noise: return "noise of one point";
    case run_value::light_elements: return "light elements";
    case run_value::minimum_type: return "minimum type";
    case run_value::site: return "site";
    case run_value::star_name: return "star name";
    case run_value::observer_code: return "observer code";
    case run_value::minima_table: return "the table of minima";
    }
    return {};
}

std::string text_escape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte > 0x7e) {
            static constexpr char hex[] = "0123456789ABCDEF";
            escaped += "\\x";
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::optional<failure> typed_text_refusal(std::string_view text, run_value value,
                                          std::size_t limit) {
    failure why;
    why.value = value;
    why.text = text;
    const auto refused = [&why](failure_kind kind) {
        why.kind = kind;
        return std::optional(why);
    };
    if (text.empty()) return refused(failure_kind::text_empty);
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return refused(failure_kind::text_blank);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') return refused(failure_kind::text_line_end);
        if (byte < 0x20 || byte > 0x7e) {
            why.part = text_escape(std::string_view(&c, 1));
            return refused(failure_kind::text_not_ascii);
        }
    }
    if (limit != 0 && text.size() > limit) {
        why.limit = static_cast<std::int64_t>(limit);
        return refused(failure_kind::text_too_long);
    }
    return std::nullopt;
}

std::string failure_words(const failure& why, std::string_view subject) {
    std::string words = words_of(why, subject);
    for (const leftover& left : why.leftovers)
        words += (left.earlier ? "; the earlier " : "; the new ") +
                 std::string(output_role_name(left.role)) +
                 (left.earlier ? " is kept as " : " stays at ") + left.path;
    return words;
}

}  // namespace lumdat
