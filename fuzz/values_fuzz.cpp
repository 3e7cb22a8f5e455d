// libFuzzer target: every reader of a value the front ends take from the
// user (the reference magnitude, the UTC offset, light elements, the
// minimum's type, range and noise, the site, the star's position, the
// AAVSO texts) and the table of minima a user edits by hand: its reader,
// its writer, the night's minima added to it and its O-C diagram.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "conversion/conversion_error.hpp"
#include "conversion/failure.hpp"
#include "conversion/field_read.hpp"
#include "conversion/figure_lines.hpp"
#include "conversion/reference_magnitude.hpp"
#include "conversion/utc_offset.hpp"
#include "eclipse/light_elements.hpp"
#include "eclipse/minima_table.hpp"
#include "eclipse/minimum_points.hpp"
#include "eclipse/oc_plot.hpp"
#include "night/aavso_report.hpp"
#include "sky/observer_site.hpp"
#include "sky/sky_dates.hpp"
#include "sky/time_scale.hpp"
#include "support/text_checks.hpp"

namespace lumdat {
namespace {

// Stops the run, so that libFuzzer keeps the input that got here.
[[noreturn]] void violation_report(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "values_fuzz: %s\n", what);
    if (!detail.empty())
        std::fprintf(stderr, "  %s\n", text_escape(detail.substr(0, 4000)).c_str());
    std::fflush(stderr);
    __builtin_trap();
}

void check(bool holds, const char* what, std::string_view detail = {}) {
    if (!holds) violation_report(what, detail);
}

// Whether `words` are fit to print: not empty, no control character but
// the line ends a text of lines has.
bool is_printable_words(std::string_view words, bool lines = false) {
    if (words.empty()) return false;
    for (const char c : words)
        if ((static_cast<unsigned char>(c) < 0x20 && !(lines && c == '\n')) || c == '\x7f')
            return false;
    return true;
}

// Checks what a reader did with `text`: a value and no refusal, or none
// and `most` refusals at most (at least one), each about one of `values`
// and worded fit to print in both languages.
template <typename value_type>
void reading_check(const std::optional<value_type>& read, const std::vector<failure>& refusals,
                   std::initializer_list<run_value> values, std::size_t most = 1) {
    if (read) {
        check(refusals.empty(), "a value was read and refused");
        return;
    }
    check(!refusals.empty() && refusals.size() <= most,
          "a value was refused without a reason, or more than once");
    for (const failure& why : refusals) {
        check(std::find(values.begin(), values.end(), why.value) != values.end(),
              "a refusal names another value than the one read", failure_words(why));
        for (const words_language language : {words_language::english, words_language::japanese})
            check(is_printable_words(failure_words(why, {}, language)),
                  "a refusal is not worded fit to print", failure_words(why, {}, language));
    }
}

constexpr double pi = std::numbers::pi;

void reference_check(std::string_view text) {
    std::vector<failure> refusals;
    const auto read = reference_magnitude_read(text, refusals);
    reading_check(read, refusals, {run_value::reference_magnitude});
    if (!read) return;
    check(std::isfinite(read->value) && std::abs(read->value) <= reference_magnitude_limit,
          "a reference magnitude beyond its limit was read");
    if (read->thousandths)
        check(static_cast<double>(*read->thousandths) / 1000 == read->value,
              "a reference magnitude's thousandths are not its value");
}

void utc_offset_check(std::string_view text) {
    std::vector<failure> refusals;
    const auto read = utc_offset_read(text, refusals);
    reading_check(read, refusals, {run_value::utc_offset});
    if (!read) return;
    check(*read >= utc_offset_least && *read <= utc_offset_most && *read % 15 == 0,
          "a UTC offset out of range or off the quarter hours was read");
    std::vector<failure> again;
    check(utc_offset_read(utc_offset_text(*read), again) == read,
          "a UTC offset does not read back as written", utc_offset_text(*read));
}

void elements_check(std::string_view text) {
    std::vector<failure> refusals;
    const auto read = light_elements_read(text, refusals);
    reading_check(read, refusals, {run_value::light_elements}, 3);
    if (!read) return;
    check(read->epoch.days() >= 2400000 && read->epoch.days() <= 2600000,
          "an epoch out of range was read");
    check(read->period >= 0.001 && read->period < 100000, "a period out of range was read");
    check(read->scale == time_scale::bjd_tdb || read->scale == time_scale::hjd_utc,
          "elements on a scale other than BJD_TDB or HJD were read");
    const std::string written = light_elements_text(*read);
    std::vector<failure> again;
    const auto reread = light_elements_read(written, again);
    check(reread && reread->epoch.days() == read->epoch.days() &&
              reread->period == read->period && reread->scale == read->scale,
          "light elements do not read back as written", written);
}

void type_check(std::string_view text) {
    std::vector<failure> refusals;
    const auto read = minimum_type_read(text, refusals);
    reading_check(read, refusals, {run_value::minimum_type});
    if (!read) return;
    std::vector<failure> again;
    check(minimum_type_read(minimum_type_name(*read), again) == read,
          "a minimum's type does not read back as named");
}

void site_check(std::string_view text) {
    std::vector<failure> refusals;
    const auto read = observer_site_read(text, refusals);
    reading_check(read, refusals, {run_value::site}, 3);
    if (!read) return;
    check(std::abs(read->latitude) <= pi / 2 && std::abs(read->longitude) <= pi &&
              read->height >= -500 && read->height <= 9000,
          "a site out of range was read");
}

// The texts of `text` apart at its tabs.
std::vector<std::string_view> tabs_split(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t tab = text.find('\t');
        parts.push_back(text.substr(0, tab));
        if (tab == std::string_view::npos) return parts;
        text.remove_prefix(tab + 1);
    }
}

// A right ascension and a declination, apart at the first tab.
void position_check(std::string_view text) {
    const std::size_t tab = text.find('\t');
    const std::string_view ra = text.substr(0, tab);
    const std::string_view dec = tab == std::string_view::npos ? "" : text.substr(tab + 1);
    std::vector<failure> refusals;
    const auto read = sky_position_read(ra, dec, refusals);
    reading_check(read, refusals, {run_value::right_ascension, run_value::declination}, 2);
    if (!read) return;
    check(read->right_ascension >= 0 && read->right_ascension < 2 * pi &&
              std::abs(read->declination) <= pi / 2,
          "a position out of range was read");
}

void bound_check(std::string_view text, run_value which) {
    std::vector<failure> refusals;
    const auto read = minimum_bound_read(text, which, refusals);
    reading_check(read, refusals, {which});
    if (!read) return;
    check(read->is_given() && (read->local_minutes.has_value() + read->ut_minutes.has_value() +
                               read->julian_date.has_value()) == 1,
          "a bound reads as none or as two");
    if (read->local_minutes)
        check(*read->local_minutes >= 0 && *read->local_minutes < 34 * 60,
              "a local time beyond the night was read");
    if (read->ut_minutes)
        check(*read->ut_minutes >= 0 && *read->ut_minutes < 24 * 60,
              "a UT time beyond the day was read");
    if (read->julian_date)
        check(std::isfinite(*read->julian_date) && *read->julian_date >= 2400000,
              "a Julian Date out of range was read");
}

void noise_check(std::string_view text) {
    std::vector<failure> refusals;
    const auto read = minimum_noise_read(text, refusals);
    reading_check(read, refusals, {run_value::minimum_noise});
    if (read) check(std::isfinite(*read) && *read > 0, "a noise not above zero was read");
}

// Whether the AAVSO report can hold `text` in a field of `limit` (0: any)
// characters, as a reader of the report takes it.
bool is_aavso_text(std::string_view text, std::size_t limit) {
    if (text.empty() || text.find_first_not_of(' ') == std::string_view::npos) return false;
    if (limit != 0 && text.size() > limit) return false;
    for (const char c : text)
        if (c < 0x20 || c > 0x7e || c == ',' || c == '#' || c == '"') return false;
    return true;
}

// The colour code, then the AAVSO texts (star name, observer code,
// comparison and check labels, chart; empty: not given), then flags (h: an
// HJD date, e: MERR from the check star, p: the star's position given),
// apart at tabs.
void aavso_check(std::string_view text) {
    const std::vector<std::string_view> parts = tabs_split(text);
    const auto part = [&](std::size_t i) {
        return i < parts.size() && !parts[i].empty() ? std::optional(std::string(parts[i]))
                                                     : std::nullopt;
    };
    const std::string colour(parts[0]);
    aavso_given given;
    given.star_name = part(1);
    given.observer_code = part(2);
    given.comparison_label = part(3);
    given.check_label = part(4);
    given.chart = part(5);
    const std::string flags = part(6).value_or("");
    given.heliocentric_date = flags.find('h') != std::string::npos;
    given.error_from_check = flags.find('e') != std::string::npos;
    const bool position = flags.find('p') != std::string::npos;
    std::vector<failure> refusals;
    const auto made = aavso_settings_make(given, colour, position, refusals);
    reading_check(made, refusals,
                  {run_value::aavso_name, run_value::aavso_observer, run_value::comparison_label,
                   run_value::check_label, run_value::chart, run_value::colour_code,
                   run_value::star_position},
                  10);
    if (!made) return;
    check(!filter_code_get(colour).empty(), "a colour code without filter was accepted");
    check(!given.heliocentric_date || position, "an HJD date was accepted without a position");
    check(made->star_name == given.star_name && made->observer_code == given.observer_code &&
              made->comparison_label == given.comparison_label.value_or("na") &&
              made->check_label == given.check_label.value_or("na") &&
              made->chart == given.chart.value_or("na"),
          "the AAVSO settings are not the texts given");
    check(is_aavso_text(made->star_name, aavso_name_limit) &&
              is_aavso_text(made->observer_code, 0) &&
              is_aavso_text(made->comparison_label, aavso_label_limit) &&
              is_aavso_text(made->check_label, aavso_label_limit) &&
              is_aavso_text(made->chart, aavso_chart_limit),
          "an AAVSO text the report cannot hold was accepted");
}

// ---- The table of minima -----------------------------------------------

// Whether a conversion_error of a table is told fit to print, at a line of
// the table (0: none).
void table_refusal_check(const conversion_error& e, std::string_view table_text) {
    // Lines end as the input's do: at LF, CR LF or a lone CR.
    std::size_t lines = 1;
    for (std::size_t i = 0; i < table_text.size(); ++i)
        if (table_text[i] == '\n' ||
            (table_text[i] == '\r' && (i + 1 == table_text.size() || table_text[i + 1] != '\n')))
            ++lines;
    check(e.line() <= lines, "a table is refused at a line it does not have", e.what());
    check(e.path().empty(), "a table's text is refused at a path");
    for (const words_language language : {words_language::english, words_language::japanese})
        check(is_printable_words(located_text(e, "minima.txt", language)),
              "a table's refusal is not worded fit to print", located_text(e, "minima.txt", language));
}

// Returns the table `text` holds after checking that it writes and reads
// back to the same text; none where it is refused.
std::optional<minima_table> table_round_trip(std::string_view text) {
    auto read = minima_table_read(text);
    if (const auto* why = std::get_if<conversion_error>(&read)) {
        table_refusal_check(*why, text);
        return std::nullopt;
    }
    const minima_table& table = std::get<minima_table>(read);
    const std::string written = minima_table_write(table);
    auto reread = minima_table_read(written);
    if (const auto* why = std::get_if<conversion_error>(&reread))
        violation_report("a table as written does not read back",
                         std::string(why->what()) + "\n" + written);
    const minima_table& again = std::get<minima_table>(reread);
    check(again.star == table.star && again.rows.size() == table.rows.size() &&
              again.elements.has_value() == table.elements.has_value(),
          "a table read back is another table", written);
    check(minima_table_write(again) == written, "a table written twice differs", written);
    return table;
}

// The minima to add and the values they are added with: after the table's
// text and a form feed, a line of the light elements, the right ascension,
// the declination and flags (n: no table before; else the text is the
// table), apart at tabs; then a line per minimum: star, time, scale,
// error, type, points, filter, method, observer code.
struct table_addition {
    bool has_table = true;
    std::optional<light_elements> elements;
    std::optional<sky_position> star;
    std::vector<table_minimum> minima;
};

table_addition addition_read(std::string_view text) {
    table_addition a;
    bool first = true;
    while (!text.empty() && a.minima.size() < 8) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::vector<std::string_view> f = tabs_split(line);
        const auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string_view(); };
        std::vector<failure> refusals;
        if (first) {
            first = false;
            if (!field(0).empty()) a.elements = light_elements_read(field(0), refusals);
            if (!field(1).empty() || !field(2).empty())
                a.star = sky_position_read(field(1), field(2), refusals);
            a.has_table = field(3).find('n') == std::string_view::npos;
            continue;
        }
        table_minimum m;
        m.star = field(0);
        if (const auto time = julian_date_read(field(1)))
            m.time = *time;
        else {
            const double days = field_read(field(1));
            m.time = {std::floor(days), days - std::floor(days)};
        }
        m.scale = time_scale_find(field(2)).value_or(time_scale::bjd_tdb);
        m.error = field_read(field(3));
        if (field(4) == "p") m.type = minimum_type::primary;
        if (field(4) == "s") m.type = minimum_type::secondary;
        m.points = static_cast<std::uint64_t>(std::clamp(field_read(field(5)), 0.0, 1e12));
        m.filter = field(6);
        m.method = field(7);
        m.observer = field(8);
        a.minima.push_back(std::move(m));
    }
    return a;
}

// Whether `table` holds a line of `m`: its star and time as written.
bool holds_minimum(const minima_table& table, const table_minimum& m) {
    const std::int64_t time = julian_date_units(m.time, 6);
    return std::any_of(table.rows.begin(), table.rows.end(), [&](const minima_row& row) {
        return row.star == blanks_trim(m.star) && julian_date_units(row.time, 6) == time;
    });
}

void add_check(std::string_view table_text, const table_addition& a) {
    const std::optional<std::string_view> before =
        a.has_table ? std::optional(table_text) : std::nullopt;
    auto added = minima_table_add(before, a.minima, a.elements, a.star);
    if (const auto* why = std::get_if<conversion_error>(&added)) {
        table_refusal_check(*why, table_text);
        return;
    }
    const std::string& text = std::get<minima_table_added>(added).text;
    const std::optional<minima_table> table = table_round_trip(text);
    if (!table) violation_report("a table with minima added does not read back", text);
    // Of minima of one cycle the table keeps one: some minimum added is in it.
    if (!a.minima.empty())
        check(std::any_of(a.minima.begin(), a.minima.end(),
                          [&](const table_minimum& m) { return holds_minimum(*table, m); }),
              "no minimum added is in the table", text);
    // A night added again replaces its lines.
    auto twice = minima_table_add(std::string_view(text), a.minima, a.elements, a.star);
    if (const auto* why = std::get_if<conversion_error>(&twice))
        violation_report("minima added once are refused the second time", why->what());
    const std::string& twice_text = std::get<minima_table_added>(twice).text;
    const std::optional<minima_table> again = table_round_trip(twice_text);
    check(again && again->rows.size() == table->rows.size(),
          "minima added twice give more lines than once", twice_text);
}

void diagram_check(std::string_view table_text, const minima_table& table,
                   const table_addition& a) {
    const std::optional<light_elements>& elements = a.elements ? a.elements : table.elements;
    if (!elements) return;
    for (const words_language language : {words_language::english, words_language::japanese}) {
        auto made = oc_diagram_make(table_text, *elements, a.star, language);
        if (const auto* why = std::get_if<conversion_error>(&made)) {
            table_refusal_check(*why, table_text);
            return;
        }
        const oc_diagram& diagram = std::get<oc_diagram>(made);
        check(test::svg_fault(diagram.svg).empty(), "the O-C diagram is not well-formed",
              test::svg_fault(diagram.svg));
        if (const auto* fit = std::get_if<elements_fit>(&diagram.fit)) {
            check(std::isfinite(fit->elements.period) && std::isfinite(fit->epoch_error) &&
                      std::isfinite(fit->period_error),
                  "fitted elements are not finite");
            const std::string words = figures_text(elements_fit_figures(*fit), language);
            check(is_printable_words(words, true), "the fitted elements are not fit to print",
                  words);
        } else {
            const std::string words = failure_words(std::get<failure>(diagram.fit), {}, language);
            check(is_printable_words(words), "why no fit is not worded fit to print", words);
        }
    }
}

void table_check(std::string_view text) {
    const std::size_t end = text.find('\f');
    const std::string_view table_text = text.substr(0, end);
    const table_addition a =
        addition_read(end == std::string_view::npos ? std::string_view() : text.substr(end + 1));
    if (const std::optional<minima_table> table = table_round_trip(table_text))
        diagram_check(table_text, *table, a);
    add_check(table_text, a);
}

}  // namespace
}  // namespace lumdat

// The input's first byte names the reader, the rest is the text it reads:
// r reference magnitude, u UTC offset, e light elements, y minimum's type,
// s site, p position (right ascension, tab, declination), f and t the
// minimum's range, n its noise, a the AAVSO texts, m a table of minima;
// another byte, one of them in turn.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    constexpr std::string_view readers = "ruesypftnam";
    char reader = static_cast<char>(data[0]);
    if (readers.find(reader) == std::string_view::npos) reader = readers[data[0] % readers.size()];
    using namespace lumdat;
    switch (reader) {
    case 'r': reference_check(text); break;
    case 'u': utc_offset_check(text); break;
    case 'e': elements_check(text); break;
    case 'y': type_check(text); break;
    case 's': site_check(text); break;
    case 'p': position_check(text); break;
    case 'f': bound_check(text, run_value::minimum_from); break;
    case 't': bound_check(text, run_value::minimum_to); break;
    case 'n': noise_check(text); break;
    case 'a': aavso_check(text); break;
    case 'm': table_check(text); break;
    }
    return 0;
}
