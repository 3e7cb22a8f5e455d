// The AAVSO Extended File Format report of a night.
#include "aavso_report.hpp"

#include <cstring>

#include "calendar.hpp"
#include "conversion_error.hpp"
#include "fixed_point.hpp"
#include "report_buffer.hpp"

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

// A text that stands on every line, kept so that one copy of a fixed
// size (to the compiler, two moves) puts it when it is short.
class line_piece {
public:
    static constexpr std::size_t block = 32;

    explicit line_piece(std::string text)
        : size_(text.size()), text_(std::move(text)) {
        if (text_.size() < block) text_.resize(block, ' ');
    }
    std::size_t size() const { return size_; }

    // Writes the text at `out`, which has room for block more characters
    // than the text's; returns the end.
    char* put(char* out) const {
        if (size_ <= block)
            std::memcpy(out, text_.data(), block);
        else
            std::memcpy(out, text_.data(), size_);
        return out + size_;
    }

private:
    std::size_t size_;
    std::string text_;
};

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
    const line_piece name(s.star_name + ",");
    const line_piece after_magnitude(",na," +
                                     std::string(filter_code_get(s.colour_code)) +
                                     ",NO,STD," + reference_label + ",");
    const line_piece after_reference("," + other_label + ",");
    const line_piece line_end(",na,na," + s.chart + ",na\r\n");
    // The numbers are written 25 characters wide, whatever their length.
    const std::size_t line_max = name.size() + after_magnitude.size() +
                                 after_reference.size() + line_end.size() +
                                 line_piece::block + 4 * 25;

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
