// The AAVSO Extended File Format report of a night.
#include "night/aavso_report.hpp"

#include <cmath>
#include <utility>

#include "conversion/conversion_error.hpp"
#include "conversion/number_format.hpp"
#include "sky/calendar.hpp"

#ifndef LUMDAT_VERSION
// The fallback must stay a string literal, because open splices it into the #SOFTWARE header line
// by literal concatenation.
#define LUMDAT_VERSION "unknown"
#endif

namespace lumdat {
namespace {

// What a reader of the format would misread in a text of the report, or
// what is longer than `limit` (0: no limit); nothing when it is good.
std::optional<failure> text_refusal(std::string_view text, run_value value,
                                    std::size_t limit) {
    // The text is checked here with no length limit and again at the end with `limit`, so a text
    // both too long and holding a comma is refused for the comma.
    if (std::optional<failure> why = typed_text_refusal(text, value, 0)) return why;
    // Each of these characters breaks the report for its reader: the comma is the report's
    // delimiter (#DELIM=,), '#' opens a header line and '"' opens a quoted field.
    const std::pair<char, failure_kind> misread[] = {{',', failure_kind::text_delimiter},
                                                     {'#', failure_kind::text_hash},
                                                     {'"', failure_kind::text_quote}};
    for (const auto& [c, kind] : misread)
        if (text.find(c) != std::string_view::npos) {
            failure why = failure_make(kind, std::string(text));
            // The refusal names the field the text was given for, not just the text.
            why.value = value;
            return why;
        }
    return typed_text_refusal(text, value, limit);
}

}  // namespace

// Maps a colour code to the report's FILT by a scan of eight pairs, for example "Rc" gives "R". An
// unknown or empty code gives an empty view, which aavso_settings_make refuses. A found view
// points into static storage.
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

// Gathers every refusal instead of stopping at the first, so one call can report a missing name, a
// missing observer code, a bad colour and bad texts together.
std::optional<aavso_settings> aavso_settings_make(const aavso_given& given,
                                                  std::string_view colour_code,
                                                  bool has_star_position,
                                                  std::vector<failure>& refusals) {
    // The caller's vector may already hold refusals, so success is judged by whether this call
    // added any.
    const std::size_t refused_before = refusals.size();
    const auto missing = [&refusals](run_value value, run_value needed_by) {
        failure why;
        why.kind = failure_kind::value_missing;
        why.value = value;
        why.needed_by = needed_by;
        refusals.push_back(std::move(why));
    };
    if (!given.observer_code) missing(run_value::aavso_observer, run_value::aavso_report);
    if (!given.star_name) missing(run_value::aavso_name, run_value::aavso_report);
    // An HJD date is refused without the star's position, and the refusal is tied to the report's
    // date.
    if (given.heliocentric_date && !has_star_position)
        missing(run_value::star_position, run_value::aavso_date);
    if (filter_code_get(colour_code).empty()) {
        failure why;
        why.kind = failure_kind::colour_without_filter;
        why.value = run_value::colour_code;
        why.text = colour_code;
        why.part = filter_colour_codes;
        refusals.push_back(std::move(why));
    }
    aavso_settings settings;
    // The empty fallbacks never leave this function, since a missing name or observer code has
    // already added a refusal.
    settings.star_name = given.star_name.value_or("");
    settings.observer_code = given.observer_code.value_or("");
    // Absent labels and chart become "na", the format's word for not given, and are not checked,
    // since only given texts go through text_refusal.
    settings.comparison_label = given.comparison_label.value_or("na");
    settings.check_label = given.check_label.value_or("na");
    settings.chart = given.chart.value_or("na");
    settings.heliocentric_date = given.heliocentric_date;
    settings.error_from_check = given.error_from_check;
    // Each given text is paired with its field and length limit, 0 meaning none for the observer
    // code.
    const struct {
        const std::optional<std::string>& text;
        run_value value;
        std::size_t limit;
    } texts[] = {
        {given.star_name, run_value::aavso_name, aavso_name_limit},
        {given.observer_code, run_value::aavso_observer, 0},
        {given.comparison_label, run_value::comparison_label, aavso_label_limit},
        {given.check_label, run_value::check_label, aavso_label_limit},
        {given.chart, run_value::chart, aavso_chart_limit},
    };
    for (const auto& t : texts)
        if (t.text)
            if (std::optional<failure> why = text_refusal(*t.text, t.value, t.limit))
                refusals.push_back(std::move(*why));
    if (refusals.size() != refused_before) return std::nullopt;
    return settings;
}

namespace {

// The run decides which star is the reference: its label goes in CNAME and the other in KNAME.
const std::string& reference_label(const aavso_settings& s, bool reference_is_comparison) {
    return reference_is_comparison ? s.comparison_label : s.check_label;
}

const std::string& other_label(const aavso_settings& s, bool reference_is_comparison) {
    return reference_is_comparison ? s.check_label : s.comparison_label;
}

}  // namespace

// Every fixed piece of a line is built once here, so line_write only copies them. line_max_ bounds
// one line: the pieces, slack and five numbers (DATE, MAG, CMAG, KMAG, AMASS) of at most 25
// characters each.
aavso_report::aavso_report(aavso_settings settings, const run_request& run)
    : settings_(std::move(settings)),
      reference_is_comparison_(run.reference_is_comparison),
      name_(settings_.star_name + ","),
      after_error_("," + std::string(filter_code_get(run.colour_code)) + ",NO,STD," +
                   reference_label(settings_, reference_is_comparison_) + ","),
      after_reference_("," + other_label(settings_, reference_is_comparison_) + ","),
      line_end_(",na," + settings_.chart + ",na\r\n"),
      reference_na_(reference_label(settings_, reference_is_comparison_) == "na"),
      other_na_(other_label(settings_, reference_is_comparison_) == "na"),
      // Each number takes at most 25 characters.
      line_max_(name_.size() + after_error_.size() + after_reference_.size() +
                line_end_.size() + text_piece_slack + 5 * 25) {}

// When MERR comes from the check star and is not marked for a caller, lines are held in held_
// until close knows MERR. Otherwise they go straight to `out`, which is kept for close.
void aavso_report::open(std::streambuf& out) {
    out_ = &out;
    if (settings_.error_from_check && !settings_.error_marked)
        text_.emplace(held_, output_role::aavso_report);
    else
        text_.emplace(out, output_role::aavso_report);
    text_->append("#TYPE=EXTENDED\r\n#OBSCODE=" + settings_.observer_code +
                  "\r\n#SOFTWARE=lumdat2std " LUMDAT_VERSION
                  "\r\n#DELIM=,\r\n#DATE=" +
                  (settings_.heliocentric_date ? "HJD" : "JD") +
                  "\r\n#OBSTYPE=CCD\r\n"
                  "#NAME,DATE,MAG,MERR,FILT,TRANS,MTYPE,CNAME,CMAG,KNAME,KMAG,"
                  "AMASS,GROUP,CHART,NOTES\r\n");
}

namespace {

// A number longer than the format takes: `field` written `text`.
failure number_too_long(const char* field, std::string text, std::size_t limit) {
    failure why;
    why.kind = failure_kind::aavso_number_too_long;
    why.part = field;
    why.text = std::move(text);
    why.limit = static_cast<std::int64_t>(limit);
    return why;
}

// Where MERR goes in a held line: one byte no text of the report holds,
// telling the line's decimals.
constexpr char error_mark_2 = aavso_error_mark_2;
constexpr char error_mark_3 = aavso_error_mark_3;

// One of a line's magnitudes: MAG, CMAG or KMAG.
struct line_magnitude {
    // A magnitude as whole units of its last decimal, with `decimals` telling how many.
    std::int64_t units;
    int decimals;
    bool none;  // written "na"
    const char* field;
};

// Writes `m` at `p`; throws for a number of line `number` longer than the
// format takes.
char* magnitude_put(char* p, const line_magnitude& m, std::uint64_t number) {
    // A star labelled "na" gets "na" whatever its units.
    if (m.none) {
        *p++ = 'n';
        *p++ = 'a';
        return p;
    }
    char* const end = units_write(p, m.units, {1, m.decimals});
    // The length is checked after writing, which the 25 characters line_max_ allows per number
    // make room for.
    if (static_cast<std::size_t>(end - p) > aavso_magnitude_limit)
        throw conversion_error({}, number, number_too_long(m.field, std::string(p, end),
                                                           aavso_magnitude_limit));
    return end;
}

}  // namespace

// Fills the columns in header order straight into reserved room, then commits only what was
// written.
void aavso_report::line_write(std::uint64_t number, std::int64_t julian_date,
                              const line_values& values, std::optional<double> airmass) {
    const line_fields& fields = values.fields;
    const report_numbers& numbers = values.numbers;
    const bool comparison = reference_is_comparison_;
    // CMAG always holds the reference star's magnitude, so the comparison and check fields swap
    // when the check star is the reference.
    const decimal_field& reference = comparison ? fields.comparison : fields.check;
    const decimal_field& other = comparison ? fields.check : fields.comparison;
    const line_magnitude magnitudes[] = {
        {numbers.magnitude, numbers.decimals, false, "MAG"},
        {reference.units, reference.decimals, reference_na_, "CMAG"},
        {other.units, other.decimals, other_na_, "KMAG"}};
    char* p = text_->room(line_max_);
    p = name_.put(p);
    p = julian_date_write(p, julian_date);
    *p++ = ',';
    // Each magnitude, and what follows it up to the next.
    for (const line_magnitude& m : magnitudes) {
        p = magnitude_put(p, m, number);
        if (&m == &magnitudes[0]) {
            *p++ = ',';
            if (settings_.error_from_check) {
                *p++ = numbers.decimals == 2 ? error_mark_2 : error_mark_3;
                has_decimals_[numbers.decimals == 2 ? 0 : 1] = true;
            } else {
                *p++ = 'n';
                *p++ = 'a';
            }
            p = after_error_.put(p);
        } else {
            // After CMAG comes KNAME; after KMAG comes AMASS and the line's end.
            if (&m == &magnitudes[1]) {
                p = after_reference_.put(p);
                continue;
            }
            // AMASS.
            *p++ = ',';
            if (airmass) {
                // The airmass is rounded to ten-thousandths, for example 1.23456 gives 12346
                // units.
                p = units_write(p, std::llround(*airmass * 10000), {1, 4});
            } else {
                *p++ = 'n';
                *p++ = 'a';
            }
            p = line_end_.put(p);
        }
    }
    // Commits the line up to `p`; the rest of the room reserved above stays unused.
    text_->advance(p);
}

void aavso_report::close(const difference_spread& check_less_comparison) {
    text_->flush();
    if (!settings_.error_from_check) return;
    // MERR, rounded to each line's decimals, made for the decimals the
    // report's lines have: one too long for lines it is not on refuses
    // nothing.
    auto error_text = [&](int decimals) {
        const std::optional<std::int64_t> units =
            check_less_comparison.deviation_units(decimals);
        if (!units) return std::string("na");
        char digits[32];
        char* end = units_write(digits, *units, {1, decimals});
        std::string text(digits, end);
        if (text.size() > aavso_error_limit)
            throw conversion_error({}, 0, number_too_long("MERR", text, aavso_error_limit));
        return text;
    };
    std::optional<std::string> error_2, error_3;
    // A caller that asked for marks keeps them and gets the MERR texts, only for the decimals its
    // lines used.
    if (settings_.error_marked) {
        if (has_decimals_[0]) error_texts_.decimals_2 = error_text(2);
        if (has_decimals_[1]) error_texts_.decimals_3 = error_text(3);
        return;
    }
    // Otherwise the held text is copied out with each mark replaced by its MERR text.
    const std::string held = std::move(held_).str();
    report_buffer out(*out_, output_role::aavso_report);
    std::size_t from = 0;
    while (from < held.size()) {
        // With no mark left, the substring runs to the end and the loop ends.
        const std::size_t mark = held.find_first_of("\x02\x03", from);
        out.append(std::string_view(held).substr(from, mark - from));
        if (mark == std::string::npos) break;
        const bool two = held[mark] == error_mark_2;
        std::optional<std::string>& error = two ? error_2 : error_3;
        // Each MERR text is made once, at its first mark, so one too long for decimals no line has
        // never throws.
        if (!error) error = error_text(two ? 2 : 3);
        out.append(*error);
        from = mark + 1;
    }
    out.flush();
}

}  // namespace lumdat
