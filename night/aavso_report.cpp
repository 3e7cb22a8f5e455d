// The AAVSO Extended File Format report of a night.
#include "aavso_report.hpp"


#include "calendar.hpp"
#include "conversion_error.hpp"
#include "fixed_point.hpp"
#include "report_buffer.hpp"
#include "report_lines.hpp"

namespace lumdat {
namespace {

// Refuses a text of the report that a reader of the format would misread.
void text_check(std::string_view text, const char* what) {
    const std::string quoted = std::string(what) + " \"" + std::string(text) + "\"";
    if (text.empty())
        throw conversion_error({}, 0, 0,
                               std::string(what) + " is empty (write na for none)");
    if (text.find(',') != std::string_view::npos)
        throw conversion_error({}, 0, 0,
                               quoted + " contains the delimiter \",\"");
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw conversion_error({}, 0, 0, quoted + " contains a line end");
    if (text.front() == '#')
        throw conversion_error({}, 0, 0, quoted + " starts with \"#\"");
}

}  // namespace

std::string_view filter_code_get(std::string_view colour_code) {
    struct mapping {
        std::string_view colour;
        std::string_view filter;
    };
    static constexpr mapping filters[] = {
        {"U", "U"},   {"B", "B"},   {"V", "V"},   {"Rc", "R"},
        {"Ic", "I"},  {"CV", "CV"}, {"CR", "CR"}, {"TG", "TG"},
    };
    for (const mapping& m : filters)
        if (m.colour == colour_code) return m.filter;
    return {};
}

void aavso_settings_check(const aavso_settings& settings) {
    if (filter_code_get(settings.colour_code).empty())
        throw conversion_error({}, 0, 0,
                               "colour code \"" + settings.colour_code +
                                   "\" has no AAVSO filter (accepted: " +
                                   std::string(filter_colour_codes) + ")");
    text_check(settings.star_name, "the AAVSO star name");
    text_check(settings.observer_code, "the AAVSO observer code");
    text_check(settings.comparison_label, "the comparison star label");
    text_check(settings.check_label, "the check star label");
    text_check(settings.chart, "the chart id");
}

aavso_report::aavso_report(night_lines& lines, aavso_settings settings)
    : lines_(lines), settings_(std::move(settings)) {
    lines_.points_keep();
}

void aavso_report::record_take(std::uint64_t number, std::string_view line,
                               const obs_record& record) {
    lines_.take(number, line, record);
}

void aavso_report::report_write(std::streambuf& out) {
    const aavso_settings& s = settings_;
    const bool comparison = s.reference_is_comparison;
    const std::string& reference_label =
        comparison ? s.comparison_label : s.check_label;
    const std::string& other_label =
        comparison ? s.check_label : s.comparison_label;

    report_buffer text(out, "AAVSO report");
    text.append("#TYPE=EXTENDED\r\n#OBSCODE=" + s.observer_code +
                "\r\n#SOFTWARE=" + s.software +
                "\r\n#DELIM=,\r\n#DATE=JD\r\n#OBSTYPE=CCD\r\n"
                "#NAME,DATE,MAG,MERR,FILT,TRANS,MTYPE,CNAME,CMAG,KNAME,KMAG,"
                "AMASS,GROUP,CHART,NOTES\r\n");

    // The texts around the numbers are the same on every line.
    const text_piece name(s.star_name + ",");
    const text_piece after_magnitude(",na," +
                                     std::string(filter_code_get(s.colour_code)) +
                                     ",NO,STD," + reference_label + ",");
    const text_piece after_reference("," + other_label + ",");
    const text_piece line_end(",na,na," + s.chart + ",na\r\n");
    // Each number takes at most 25 characters.
    const std::size_t line_max = name.size() + after_magnitude.size() +
                                 after_reference.size() + line_end.size() +
                                 text_piece_slack + 4 * 25;

    const bool check_first = !comparison;
    lines_.points().for_each([&](const night_point& point) {
        const decimal_field& reference = check_first ? point.check : point.comparison;
        const decimal_field& other = check_first ? point.comparison : point.check;
        const bool negative = point.magnitude < 0;
        char* p = text.room(line_max);
        p = name.put(p);
        p = julian_date_write(p, point.julian_date);
        *p++ = ',';
        p = fixed_point_write(
            p, negative,
            static_cast<std::uint64_t>(negative ? -point.magnitude : point.magnitude),
            point.magnitude_decimals);
        p = after_magnitude.put(p);
        p = decimal_write(p, reference);
        p = after_reference.put(p);
        p = decimal_write(p, other);
        p = line_end.put(p);
        text.advance(p);
    });
    text.flush();
}

}  // namespace lumdat
