// The AAVSO Extended File Format report of a night.
#include "aavso_report.hpp"

#include "calendar.hpp"
#include "conversion_error.hpp"
#include "number_format.hpp"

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

namespace {

const std::string& reference_label(const aavso_settings& s) {
    return s.reference_is_comparison ? s.comparison_label : s.check_label;
}

const std::string& other_label(const aavso_settings& s) {
    return s.reference_is_comparison ? s.check_label : s.comparison_label;
}

}  // namespace

aavso_report::aavso_report(aavso_settings settings)
    : settings_(std::move(settings)),
      name_(settings_.star_name + ","),
      after_magnitude_(",na," + std::string(filter_code_get(settings_.colour_code)) +
                       ",NO,STD," + reference_label(settings_) + ","),
      after_reference_("," + other_label(settings_) + ","),
      line_end_(",na,na," + settings_.chart + ",na\r\n"),
      // Each number takes at most 25 characters.
      line_max_(name_.size() + after_magnitude_.size() + after_reference_.size() +
                line_end_.size() + text_piece_slack + 4 * 25) {}

void aavso_report::open(std::streambuf& out) {
    text_.emplace(out, "AAVSO report");
    text_->append("#TYPE=EXTENDED\r\n#OBSCODE=" + settings_.observer_code +
                  "\r\n#SOFTWARE=" + settings_.software +
                  "\r\n#DELIM=,\r\n#DATE=JD\r\n#OBSTYPE=CCD\r\n"
                  "#NAME,DATE,MAG,MERR,FILT,TRANS,MTYPE,CNAME,CMAG,KNAME,KMAG,"
                  "AMASS,GROUP,CHART,NOTES\r\n");
}

void aavso_report::line_write(std::int64_t julian_date, const line_fields& fields,
                              const report_numbers& numbers) {
    const bool comparison = settings_.reference_is_comparison;
    const decimal_field& reference = comparison ? fields.comparison : fields.check;
    const decimal_field& other = comparison ? fields.check : fields.comparison;
    char* p = text_->room(line_max_);
    p = name_.put(p);
    p = julian_date_write(p, julian_date);
    *p++ = ',';
    p = units_write(p, numbers.magnitude, {1, numbers.decimals});
    p = after_magnitude_.put(p);
    p = units_write(p, reference.units, {1, reference.decimals});
    p = after_reference_.put(p);
    p = units_write(p, other.units, {1, other.decimals});
    p = line_end_.put(p);
    text_->advance(p);
}

void aavso_report::close() { text_->flush(); }

}  // namespace lumdat
