// The AAVSO Extended File Format report of a night.
#include "aavso_report.hpp"

#include "calendar.hpp"
#include "conversion_error.hpp"
#include "number_format.hpp"

namespace lumdat {
namespace {

// Refuses a text of the report that a reader of the format would misread,
// or that is longer than `limit` (0: no limit); the message starts with the
// option the text comes from.
void text_check(std::string_view text, const char* what, const char* option,
                std::size_t limit) {
    const std::string named = std::string(option) + ": " + what;
    const std::string quoted = named + " \"" + text_escape(text) + "\"";
    auto refuse = [](const std::string& message) {
        throw conversion_error({}, 0, 0, message);
    };
    if (text.empty()) refuse(named + " is empty (write na for none)");
    if (text.find_first_not_of(' ') == std::string_view::npos)
        refuse(quoted + " is blank (write na for none)");
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') refuse(quoted + " contains a line end");
        if (byte < 0x20 || byte > 0x7e)
            refuse(quoted + " contains \"" + text_escape(std::string_view(&c, 1)) +
                   "\": the format takes printable ASCII only");
    }
    for (const char* forbidden : {",", "#", "\""})
        if (text.find(*forbidden) != std::string_view::npos)
            refuse(quoted + " contains " +
                   (*forbidden == ',' ? std::string("the delimiter \",\"")
                                      : *forbidden == '"' ? std::string("a double quote")
                                                          : std::string("\"#\"")));
    if (limit != 0 && text.size() > limit)
        refuse(quoted + " is longer than " + std::to_string(limit) + " characters");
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

aavso_settings aavso_settings_make(const std::optional<std::string>& observer_code,
                                   const std::optional<std::string>& star_name,
                                   std::string colour_code, bool reference_is_comparison,
                                   std::string software) {
    if (!observer_code) throw conversion_error({}, 0, 0, std::string(aavso_observer_missing));
    if (!star_name) throw conversion_error({}, 0, 0, std::string(aavso_name_missing));
    aavso_settings settings;
    settings.observer_code = *observer_code;
    settings.star_name = *star_name;
    settings.colour_code = std::move(colour_code);
    settings.reference_is_comparison = reference_is_comparison;
    settings.software = std::move(software);
    return settings;
}

void aavso_settings_check(const aavso_settings& settings) {
    if (filter_code_get(settings.colour_code).empty())
        throw conversion_error({}, 0, 0,
                               "colour code \"" + text_escape(settings.colour_code) +
                                   "\" has no AAVSO filter (accepted: " +
                                   std::string(filter_colour_codes) + ")");
    text_check(settings.star_name, "the AAVSO star name", "--aavso-name",
               aavso_name_limit);
    text_check(settings.observer_code, "the AAVSO observer code",
               "--aavso-observer", 0);
    text_check(settings.comparison_label, "the comparison star label",
               "--comp-label", aavso_label_limit);
    text_check(settings.check_label, "the check star label", "--check-label",
               aavso_label_limit);
    text_check(settings.chart, "the chart id", "--chart", aavso_chart_limit);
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
      after_error_("," + std::string(filter_code_get(settings_.colour_code)) +
                   ",NO,STD," + reference_label(settings_) + ","),
      after_reference_("," + other_label(settings_) + ","),
      line_end_(",na,na," + settings_.chart + ",na\r\n"),
      reference_na_(reference_label(settings_) == "na"),
      other_na_(other_label(settings_) == "na"),
      // Each number takes at most 25 characters.
      line_max_(name_.size() + after_error_.size() + after_reference_.size() +
                line_end_.size() + text_piece_slack + 5 * 25) {}

void aavso_report::open(std::streambuf& out) {
    out_ = &out;
    if (settings_.error_from_check)
        text_.emplace(held_, "AAVSO report");
    else
        text_.emplace(out, "AAVSO report");
    text_->append("#TYPE=EXTENDED\r\n#OBSCODE=" + settings_.observer_code +
                  "\r\n#SOFTWARE=" + settings_.software +
                  "\r\n#DELIM=,\r\n#DATE=" +
                  (settings_.heliocentric_date ? "HJD" : "JD") +
                  "\r\n#OBSTYPE=CCD\r\n"
                  "#NAME,DATE,MAG,MERR,FILT,TRANS,MTYPE,CNAME,CMAG,KNAME,KMAG,"
                  "AMASS,GROUP,CHART,NOTES\r\n");
}

namespace {

// Where MERR goes in a held line: one byte no text of the report holds,
// telling the line's decimals.
constexpr char error_mark_2 = '\x02';
constexpr char error_mark_3 = '\x03';

// Writes `units` with `decimals` at `p`, or "na" when `none`; throws for a
// number longer than the format takes.
char* magnitude_put(char* p, std::int64_t units, int decimals, bool none,
                    std::uint64_t number, const char* field) {
    if (none) {
        *p++ = 'n';
        *p++ = 'a';
        return p;
    }
    char* const end = units_write(p, units, {1, decimals});
    if (static_cast<std::size_t>(end - p) > aavso_magnitude_limit)
        throw conversion_error(
            {}, number, 0,
            std::string(field) + " " + std::string(p, end) + " is longer than " +
                std::to_string(aavso_magnitude_limit) +
                " characters, more than the AAVSO report takes");
    return end;
}

}  // namespace

void aavso_report::line_write(std::uint64_t number, std::int64_t julian_date,
                              const line_fields& fields,
                              const report_numbers& numbers) {
    const bool comparison = settings_.reference_is_comparison;
    const decimal_field& reference = comparison ? fields.comparison : fields.check;
    const decimal_field& other = comparison ? fields.check : fields.comparison;
    char* p = text_->room(line_max_);
    p = name_.put(p);
    p = julian_date_write(p, julian_date);
    *p++ = ',';
    p = magnitude_put(p, numbers.magnitude, numbers.decimals, false, number, "MAG");
    *p++ = ',';
    if (settings_.error_from_check) {
        *p++ = numbers.decimals == 2 ? error_mark_2 : error_mark_3;
    } else {
        *p++ = 'n';
        *p++ = 'a';
    }
    p = after_error_.put(p);
    p = magnitude_put(p, reference.units, reference.decimals, reference_na_,
                      number, "CMAG");
    p = after_reference_.put(p);
    p = magnitude_put(p, other.units, other.decimals, other_na_, number, "KMAG");
    p = line_end_.put(p);
    text_->advance(p);
}

void aavso_report::close(std::optional<double> check_deviation) {
    text_->flush();
    if (!settings_.error_from_check) return;
    // MERR, rounded to each line's decimals, made for the decimals the
    // report's lines have: one too long for lines it is not on refuses
    // nothing.
    auto error_text = [&](int decimals) {
        if (!check_deviation) return std::string("na");
        char digits[32];
        char* end = units_write(digits, decimal_units(*check_deviation, decimals),
                                {1, decimals});
        std::string text(digits, end);
        if (text.size() > aavso_error_limit)
            throw conversion_error({}, 0, 0,
                                   "MERR " + text + " is longer than " +
                                       std::to_string(aavso_error_limit) +
                                       " characters, more than the AAVSO "
                                       "report takes");
        return text;
    };
    std::optional<std::string> error_2, error_3;
    const std::string held = std::move(held_).str();
    report_buffer out(*out_, "AAVSO report");
    std::size_t from = 0;
    while (from < held.size()) {
        const std::size_t mark = held.find_first_of("\x02\x03", from);
        out.append(std::string_view(held).substr(from, mark - from));
        if (mark == std::string::npos) break;
        const bool two = held[mark] == error_mark_2;
        std::optional<std::string>& error = two ? error_2 : error_3;
        if (!error) error = error_text(two ? 2 : 3);
        out.append(*error);
        from = mark + 1;
    }
    out.flush();
}

}  // namespace lumdat
