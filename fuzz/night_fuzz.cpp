// libFuzzer target: a night's outputs (the summary, the picture, the AAVSO
// report, the time of minimum and the table of minima) from arbitrary lines
// and typed values, in memory; and the time of minimum on arbitrary points.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/failure.hpp"
#include "conversion/field_read.hpp"
#include "conversion/reference_magnitude.hpp"
#include "conversion/text_buffers.hpp"
#include "conversion/utc_offset.hpp"
#include "eclipse/eclipse_minimum.hpp"
#include "eclipse/light_elements.hpp"
#include "eclipse/minima_table.hpp"
#include "eclipse/minimum_points.hpp"
#include "night/aavso_report.hpp"
#include "night/night_outputs.hpp"
#include "sky/observer_site.hpp"
#include "sky/sky_dates.hpp"
#include "support/aavso_reader.hpp"
#include "support/text_checks.hpp"

namespace lumdat {
namespace {

// Stops the run, so that libFuzzer keeps the input that got here.
[[noreturn]] void violation_report(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "night_fuzz: %s\n", what);
    if (!detail.empty())
        std::fprintf(stderr, "  %s\n", text_escape(detail.substr(0, 2000)).c_str());
    std::fflush(stderr);
    __builtin_trap();
}

void check(bool holds, const char* what, std::string_view detail = {}) {
    if (!holds) violation_report(what, detail);
}

// The typed values of a run, in the order of the input's first line.
enum typed_field : std::size_t {
    options_f,     // letters, see case_parse
    reference_f,   // the reference magnitude
    star_f,        // star name, colour code, observer code
    colour_f,
    observer_f,
    ra_f,          // the star's position; empty: none
    dec_f,
    utc_offset_f,  // empty: UT + 9 h
    from_f,        // the minimum's range, noise and type; empty: not given
    to_f,
    noise_f,
    type_f,
    elements_f,    // light elements; empty: none
    site_f,        // the observer's site; empty: none
    aavso_name_f,  // the AAVSO report's texts; empty: not given
    aavso_observer_f,
    comparison_label_f,
    check_label_f,
    chart_f,
    field_count
};

// What one fuzz input stands for.
struct fuzz_case {
    std::string typed[field_count];
    std::optional<std::string> table_text;  // the table of minima before the night
    std::string night;                      // the night's lines, or its points
    bool has_option(char letter) const {
        return typed[options_f].find(letter) != std::string::npos;
    }
};

// The input's first line (up to its first LF) holds the typed values,
// separated by tabs, in the order of typed_field; typed texts hold no NUL
// (no command-line argument can) and no CR. The option letters: k the
// check star as reference; s the summary, p the picture, a the AAVSO report
// (h its date an HJD, e MERR from the check star, x MERR as marks, as the
// page has it), m the time of minimum, t the table of minima (T with the
// text before the night as its text; else a new table), j the words in
// Japanese; d and D: the rest is points for the time of minimum alone, d
// four bytes a point (a rise of time in 1e-5 day and a magnitude in
// thousandths, each 16 bits), D two doubles a point; a digit: Kwee-van
// Woerden's foldings. The rest of the input is the night's lines; with T,
// the text up to its first form feed (and the LF after it) is the table.
fuzz_case case_parse(std::string_view data) {
    fuzz_case c;
    c.typed[reference_f] = "10.0";
    c.typed[star_f] = "CASRZ";
    c.typed[colour_f] = "Rc";
    c.typed[observer_f] = "Abc";
    const std::size_t header_end = data.find('\n');
    const std::string_view header = data.substr(0, header_end);
    std::string_view rest =
        header_end == std::string_view::npos ? std::string_view() : data.substr(header_end + 1);
    std::size_t field = 0;
    std::string text;
    for (std::size_t i = 0; i <= header.size(); ++i) {
        if (i == header.size() || header[i] == '\t') {
            if (field < field_count) c.typed[field] = text;
            ++field;
            text.clear();
        } else if (header[i] != '\r' && header[i] != '\0') {
            text += header[i];
        }
    }
    if (c.has_option('T')) {
        const std::size_t end = rest.find('\f');
        c.table_text = std::string(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (rest.starts_with('\n')) rest.remove_prefix(1);
    }
    c.night = rest;
    return c;
}

// Whether `text` is lines, each indented by two blanks and ended by "\n",
// with no control character but the line ends.
bool is_indented_lines(std::string_view text) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos || !text.substr(start).starts_with("  ")) return false;
        for (std::size_t i = start; i < end; ++i)
            if (static_cast<unsigned char>(text[i]) < 0x20) return false;
        start = end + 1;
    }
    return true;
}

// Whether `words` are fit to print: not empty, no control character. A
// typed text is shown as typed, in whatever bytes, but for its controls.
bool is_printable_words(std::string_view words) {
    if (words.empty()) return false;
    for (const char c : words)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') return false;
    return true;
}

// ---- The time of minimum on arbitrary points ---------------------------

void found_check(const minimum_found& found, std::span<const double> times,
                 std::span<const double> magnitudes) {
    check(found.first_point < found.end_point && found.end_point <= times.size(),
          "a minimum's points lie outside those given");
    check(found.first == times[found.first_point] && found.last == times[found.end_point - 1],
          "a minimum's span is not that of its points");
    check(std::isfinite(found.time) && found.time >= found.first && found.time <= found.last,
          "a minimum's time lies outside its points");
    check(std::isfinite(found.error) && found.error > 0, "a minimum's error is not above zero");
    check(std::isfinite(found.noise) && found.noise > 0, "a minimum's noise is not above zero");
    check(found.pairs == std::min(found.before, found.after) &&
              found.before + found.after <= found.end_point - found.first_point,
          "a minimum's pairs are not its points about the middle");
    const std::vector<std::pair<double, double>> folded =
        minimum_fold_make(times, magnitudes, found);
    check(folded.size() == found.end_point - found.first_point,
          "the folded points are not the minimum's");
    for (const auto& [time, magnitude] : folded)
        check(std::isfinite(time) && std::isfinite(magnitude), "a folded point is not finite");
    if (const auto* kvw = std::get_if<eclipse_minimum>(&found.kvw))
        check(std::isfinite(kvw->time) && std::isfinite(kvw->error) && kvw->error >= 0,
              "Kwee-van Woerden's time or error beside the fit is not finite");
}

void refusal_check(const minimum_refusal& refusal) {
    for (const words_language language : {words_language::english, words_language::japanese}) {
        const std::string words = minimum_refusal_text(refusal, language);
        check(is_printable_words(words) && test::is_utf8(words),
              "a minimum's refusal is not worded fit to print", words);
    }
}

// The points of the input: d, four bytes a point, rising times from a
// night's Julian Date; D, two doubles a point, as they come.
void points_read(const fuzz_case& c, std::vector<double>& times, std::vector<double>& magnitudes) {
    const std::string& bytes = c.night;
    if (c.has_option('D')) {
        for (std::size_t i = 0; i + 16 <= bytes.size(); i += 16) {
            double time, magnitude;
            std::memcpy(&time, bytes.data() + i, 8);
            std::memcpy(&magnitude, bytes.data() + i + 8, 8);
            times.push_back(time);
            magnitudes.push_back(magnitude);
        }
        return;
    }
    std::int64_t units = 245996000000;  // 1e-5 day
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
        units += byte(0) | byte(1) << 8;
        const auto thousandths = static_cast<std::int16_t>(byte(2) | byte(3) << 8);
        times.push_back(static_cast<double>(units) / 100000);
        magnitudes.push_back(10 + thousandths / 1000.0);
    }
}

void points_check(const fuzz_case& c) {
    std::vector<double> times, magnitudes;
    points_read(c, times, magnitudes);
    eclipse_minimum_settings settings;
    for (const char letter : c.typed[options_f])
        if (letter >= '0' && letter <= '9') settings.foldings = letter - '0';
    if (!c.typed[noise_f].empty()) {
        std::vector<failure> refusals;
        settings.noise = minimum_noise_read(c.typed[noise_f], refusals);
        if (!settings.noise) return;
    }
    const std::vector<minimum_outcome> outcomes =
        eclipse_minima_find(times, magnitudes, settings);
    check(!outcomes.empty(), "the points give neither a minimum nor a refusal");
    double before = -INFINITY;
    for (const minimum_outcome& outcome : outcomes) {
        if (const auto* found = std::get_if<minimum_found>(&outcome)) {
            found_check(*found, times, magnitudes);
            check(found->time >= before, "the minima are not in time order");
            before = found->time;
        } else {
            refusal_check(std::get<minimum_refusal>(outcome));
        }
    }
    const auto kvw = kvw_minimum_find(times, magnitudes, settings);
    if (const auto* found = std::get_if<eclipse_minimum>(&kvw)) {
        check(std::isfinite(found->time) && std::isfinite(found->error) && found->error >= 0,
              "Kwee-van Woerden's time or error is not finite");
        check(found->time >= times.front() && found->time <= times.back(),
              "Kwee-van Woerden's time lies outside the points");
    } else {
        refusal_check(std::get<minimum_refusal>(kvw));
    }
}

// ---- The night's outputs -----------------------------------------------

// The requests the front ends make of the typed values, as the page reads
// them (the command line reads the same with the same readers); none where
// a front end refuses them.
struct requests {
    run_request run;
    night_request night;
};

std::optional<requests> requests_read(const fuzz_case& c) {
    const auto& typed = c.typed;
    const auto given = [&](typed_field f) { return !typed[f].empty(); };
    requests r;
    run_request& run = r.run;
    night_request& night = r.night;
    run.reference_is_comparison = !c.has_option('k');
    run.star_name = typed[star_f];
    run.colour_code = typed[colour_f];
    run.observer_code = typed[observer_f];
    night.summary = c.has_option('s');
    night.plot = c.has_option('p');
    night.language = c.has_option('j') ? words_language::japanese : words_language::english;
    std::vector<failure> refusals;
    const bool position_given = given(ra_f) || given(dec_f);
    if (position_given) night.star = sky_position_read(typed[ra_f], typed[dec_f], refusals);
    if (given(elements_f)) night.elements = light_elements_read(typed[elements_f], refusals);
    if (given(site_f)) night.site = observer_site_read(typed[site_f], refusals);
    // The elements and the site need the star's position.
    if ((given(elements_f) || given(site_f)) && !position_given) return std::nullopt;
    night.minimum.wanted = c.has_option('m');
    if (given(from_f))
        if (const auto bound = minimum_bound_read(typed[from_f], run_value::minimum_from, refusals))
            night.minimum.from = *bound;
    if (given(to_f))
        if (const auto bound = minimum_bound_read(typed[to_f], run_value::minimum_to, refusals))
            night.minimum.to = *bound;
    if (given(noise_f)) night.minimum.settings.noise = minimum_noise_read(typed[noise_f], refusals);
    if (given(type_f)) night.type = minimum_type_read(typed[type_f], refusals);
    if (c.has_option('t')) {
        // The table needs the time of minimum and the star's position.
        if (!night.minimum.wanted || !position_given) return std::nullopt;
        night.minima_table = true;
        night.minima_table_path = "minima.txt";
        night.minima_table_text = c.table_text;
    }
    if (c.has_option('a')) {
        aavso_given texts;
        const auto text = [&](typed_field f) {
            return given(f) ? std::optional(typed[f]) : std::nullopt;
        };
        texts.star_name = text(aavso_name_f);
        texts.observer_code = text(aavso_observer_f);
        texts.comparison_label = text(comparison_label_f);
        texts.check_label = text(check_label_f);
        texts.chart = text(chart_f);
        texts.heliocentric_date = c.has_option('h');
        texts.error_from_check = c.has_option('e');
        night.aavso = aavso_settings_make(texts, run.colour_code, position_given, refusals);
        if (night.aavso) night.aavso->error_marked = c.has_option('x');
    }
    if (given(utc_offset_f))
        if (const std::optional<int> offset = utc_offset_read(typed[utc_offset_f], refusals))
            run.utc_offset_minutes = *offset;
    if (const auto reference = reference_magnitude_read(typed[reference_f], refusals))
        run.reference = *reference;
    for (const failure& why : refusals)
        for (const words_language language : {words_language::english, words_language::japanese})
            check(is_printable_words(failure_words(why, {}, language)),
                  "a refused value is not worded fit to print", failure_words(why, {}, language));
    if (!refusals.empty()) return std::nullopt;
    return r;
}

// The reports of a run without observer, or the line it fails at.
struct plain_run {
    std::string std_report, vsnet_report;
    std::uint64_t failing_line = 0;  // 0: converted
};

plain_run plain_convert(const fuzz_case& c, const run_request& request) {
    plain_run plain;
    text_source in(c.night);
    text_sink std_sink(0), vsnet_sink(0);
    try {
        lines_convert(in, std_sink, vsnet_sink, request);
    } catch (const conversion_error& e) {
        plain.failing_line = e.line();
        return plain;
    }
    plain.std_report = std::move(std_sink.text);
    plain.vsnet_report = std::move(vsnet_sink.text);
    return plain;
}

// The AAVSO report with its marks replaced by what they stand for, as the
// page does.
std::string marks_replace(std::string report, const aavso_error_texts& texts) {
    std::string out;
    for (const char ch : report) {
        if (ch == aavso_error_mark_2 || ch == aavso_error_mark_3) {
            const std::optional<std::string>& text =
                ch == aavso_error_mark_2 ? texts.decimals_2 : texts.decimals_3;
            check(text.has_value(), "an AAVSO report's mark stands for nothing");
            out += *text;
        } else {
            out += ch;
        }
    }
    return out;
}

void outputs_check(const fuzz_case& c, const requests& r, night_outputs& exposures,
                   const run_result& result, const std::string& svg, const std::string& aavso,
                   const std::string& table) {
    const night_request& night = r.night;
    const std::uint64_t exposure_count = result.lines - result.other_lines;
    if (night.summary) {
        const std::string summary = exposures.summary_text(result);
        check(is_indented_lines(summary), "the summary is not indented lines", summary);
        if (night.language == words_language::english)
            check(summary.find("  exposures       " + std::to_string(exposure_count) +
                               "\n  other lines     " + std::to_string(result.other_lines) +
                               "\n") != std::string::npos,
                  "the summary counts other exposures", summary);
    }
    if (night.plot) {
        check(test::svg_fault(svg).empty(), "the picture is not well-formed",
              test::svg_fault(svg));
        std::stringbuf other;
        exposures.picture_write(other, words_language::japanese);
        check(test::svg_fault(other.str()).empty(), "the Japanese picture is not well-formed",
              test::svg_fault(other.str()));
    }
    if (night.aavso) {
        const aavso_report* report = exposures.aavso_report_get();
        check(report != nullptr, "an AAVSO report asked for is none");
        const std::string text =
            night.aavso->error_marked ? marks_replace(aavso, report->error_texts()) : aavso;
        const test::aavso_file file = test::aavso_file_read(text);
        check(file.fault.empty(), "the AAVSO report is refused by a reader", file.fault);
        check(file.rows.size() == exposure_count, "the AAVSO report has other rows than exposures");
    }
    const std::string minimum = exposures.minimum_text();
    check(is_indented_lines(minimum), "the minimum's lines are not indented lines", minimum);
    for (const std::string& words : exposures.minimum_refusals())
        check(is_printable_words(words), "a night's refusal is not worded fit to print", words);
    if (night.minimum.wanted) {
        check(exposures.minima().has_value(), "a minimum asked for was not looked for");
        const night_minima& minima = *exposures.minima();
        for (const night_minimum& m : minima.found) {
            check(std::isfinite(m.found.time) && std::isfinite(m.found.error) && m.found.error > 0,
                  "a night's minimum or its error is not finite");
            check(m.first_instant <= m.last_instant, "a night's minimum's points run backwards");
            for (const auto& [time, magnitude] : m.folded)
                check(std::isfinite(time) && std::isfinite(magnitude),
                      "a night's folded point is not finite");
            check(m.cycle.has_value() == night.elements.has_value(),
                  "a minimum has a cycle without elements, or none with them");
        }
        check(!minima.found.empty() || !minima.refused.empty(),
              "a night gives neither a minimum nor a refusal");
    }
    if (night.minima_table) {
        const auto read = minima_table_read(table);
        if (const auto* why = std::get_if<conversion_error>(&read))
            violation_report("the table of minima written does not read back", why->what());
        const minima_table& written = std::get<minima_table>(read);
        const bool any_found = !exposures.minima()->found.empty();
        if (!any_found && c.table_text)
            check(table == *c.table_text, "a night without minimum changed the table");
        if (any_found) {
            check(!written.rows.empty(), "the night's minima are not in the table");
            check(written.star == blanks_trim(r.run.star_name),
                  "the table names another star than the night's");
        }
    }
}

void night_check(const fuzz_case& c) {
    const std::optional<requests> read = requests_read(c);
    if (!read) return;
    const requests& r = *read;
    const plain_run plain = plain_convert(c, r.run);

    night_outputs exposures(r.run, r.night);
    exposures.input_size_take(c.night.size());
    std::stringbuf svg, aavso, table;
    for (further_report* further : exposures.further_reports())
        further->out = further->role == output_role::plot           ? &svg
                       : further->role == output_role::aavso_report ? &aavso
                                                                    : &table;
    text_source in(c.night);
    text_sink std_sink(0), vsnet_sink(0);
    run_result result;
    try {
        result = lines_convert(in, std_sink, vsnet_sink, r.run, {}, &exposures);
    } catch (const conversion_error& e) {
        // A line that cannot be converted fails the run as without the
        // night; an AAVSO report fails it where a number is too long for
        // the format, at that line or before.
        if (plain.failing_line != 0 && e.line() == plain.failing_line) return;
        check(r.night.aavso && e.line() != 0 &&
                  (plain.failing_line == 0 || e.line() < plain.failing_line),
              "a run with the night's outputs failed where one without does not", e.what());
        check(e.detail().find("longer than") != std::string::npos,
              "an AAVSO report failed for another reason", e.what());
        return;
    } catch (const std::exception& e) {
        violation_report("lines_convert threw something else", e.what());
    }
    check(plain.failing_line == 0, "a run with the night's outputs passed a line that fails");
    check(std_sink.text == plain.std_report && vsnet_sink.text == plain.vsnet_report,
          "the night's outputs changed the reports");
    try {
        exposures.run_close();
    } catch (const conversion_error& e) {
        // Only the table of minima and an AAVSO report's MERR refuse the
        // night here.
        const bool table_refused = r.night.minima_table && e.path() == "minima.txt";
        const bool merr_too_long = r.night.aavso && r.night.aavso->error_from_check &&
                                   e.detail().find("MERR") != std::string::npos;
        check(table_refused || merr_too_long, "run_close failed for another reason", e.what());
        check(is_printable_words(e.what()), "run_close's failure is not worded fit to print",
              e.what());
        return;
    } catch (const std::exception& e) {
        violation_report("run_close threw something else", e.what());
    }
    outputs_check(c, r, exposures, result, svg.str(), aavso.str(), table.str());
}

}  // namespace
}  // namespace lumdat

// Parses the input into typed values and a night (or points), makes the
// night's outputs and traps where one is not what it must be.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lumdat::fuzz_case c =
        lumdat::case_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (c.has_option('d') || c.has_option('D'))
        lumdat::points_check(c);
    else
        lumdat::night_check(c);
    return 0;
}
