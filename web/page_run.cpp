// The page's C interface to the conversion core: one input, handed over by
// the page a block at a time, to its reports, handed back to the page as
// they are written, with the values typed on the page; and the O-C diagram
// of a table of minima. The core keeps only the last run's summary, names
// and messages. Every use of the core's interface in the WebAssembly build
// is in this file; the streams of the input and reports are in
// page_streams, the page's own sentences in page_words.
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/figure_lines.hpp"
#include "conversion/report_paths.hpp"
#include "conversion/words_language.hpp"
#include "eclipse/oc_plot.hpp"
#include "night/aavso_report.hpp"
#include "night/night_outputs.hpp"
#include "night/run_values.hpp"
#include "web/page_memory.hpp"
#include "web/page_streams.hpp"
#include "web/page_words.hpp"

#define PAGE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// Told how many bytes of the input the run has read, every few thousand
// lines; the page's worker passes it on as progress.
extern "C" __attribute__((import_module("lumdat_page"),
                          import_name("progress_report"))) void
progress_report(double bytes_read);

namespace lumdat {
namespace {

// The texts the page hands over, each by its number.
enum page_field : int {
    field_file_name,            // the input file's name, for messages and names
    field_reference_magnitude,  // as typed
    field_star_name,
    field_colour_code,
    field_observer_code,
    field_aavso_star_name,      // empty: not given, as without --aavso-name
    field_aavso_observer_code,  // empty: not given
    field_comparison_label,
    field_check_label,
    field_chart,
    field_right_ascension,      // empty with the declination: no position
    field_declination,
    field_utc_offset,
    field_minimum_from,         // empty: the first exposure
    field_minimum_to,           // empty: the last
    field_minimum_noise,        // empty: estimated
    field_minimum_type,         // empty: not given
    field_light_elements,       // empty: none
    field_site,                 // empty: none
    field_minima_table_name,    // the table of minima's name, for messages
    field_minima_table,         // its text, when one is given
    field_language,             // "ja": the page's texts in Japanese; else English
    field_count
};

// What a run gives back, each by its number: the reports go to the page as
// they are written (output_write), the rest stays until the next run.
enum page_output : int {
    output_std,
    output_vsnet,
    output_svg,
    output_aavso,
    output_summary,
    output_message,  // the error, or each refusal as "value\tmessage\n"
    output_std_name,
    output_vsnet_name,
    output_svg_name,
    output_aavso_name,
    output_error_2,  // with MERR from the check star: what its marks stand
    output_error_3,  // for, in lines of two and three decimals; empty: none
    output_minima_table,     // the table of minima with the night's minima
    output_minimum,          // the minimum's lines, as minimum_text()
    output_minimum_refusals, // each dip that gives none, a line each
    output_oc_svg,           // the O-C diagram
    output_oc_fit,           // the fitted elements' lines
    output_oc_refusal,       // why no elements were fitted; empty: fitted
    output_oc_svg_name,
    output_svg_shown,     // the picture as the page shows it, in its language
                          // (the downloaded one is a report, in English);
                          // written like the reports, only when not English
    output_oc_svg_shown,  // the O-C diagram as shown; empty: as downloaded
    output_table_left_out,  // what the table of minima left out of the
                            // night's minima, a line each
    output_count
};

// How a run ended.
enum page_status : int {
    status_converted = 0,
    status_failed = 1,         // the input could not be converted
    status_refused = 2,        // values were refused, each told at its box
    status_out_of_memory = 3,  // the converter's memory could not grow
    status_table_refused = 4,  // the table of minima was refused: the message
};

std::string fields[field_count];
// The last run's outputs that stay in the core (the summary, the message
// and the names), and its counts.
std::string outputs[output_count];
std::uint64_t converted_lines = 0;
std::uint64_t other_lines = 0;

// The language of the page's texts, as the page gives it; the reports,
// the downloaded pictures included, are in English whatever it is.
words_language page_language() {
    return fields[field_language] == "ja" ? words_language::japanese : words_language::english;
}

// Adds a refusal of `value` in the page's words to the message.
void refusal_add(run_value value, const std::string& words) {
    std::string& message = outputs[output_message];
    message += std::to_string(static_cast<int>(value));
    message += '\t';
    message += words;
    message += '\n';
}

// The box a refusal is told at: the value refused, or for the star's
// position, which has boxes of its own, the value that needs it.
run_value refusal_box(const failure& why) {
    return why.value == run_value::star_position ? why.needed_by : why.value;
}

// What the page asks of a run besides its texts.
struct page_choices {
    bool reference_is_comparison = true;
    bool aavso_wanted = false;
    bool aavso_heliocentric = false;
    bool aavso_error_from_check = false;
    bool minimum_wanted = false;
    bool minima_table_wanted = false;  // add the night's minima to a table
    bool minima_table_given = false;   // its text is given; else a new table
};

// The text of box `field`, none when it is empty.
std::optional<std::string> box_text(page_field field) {
    return fields[field].empty() ? std::nullopt : std::optional(fields[field]);
}

// The star's position and light elements as typed on the page.
void star_texts_fill(run_texts& texts) {
    texts.right_ascension = box_text(field_right_ascension);
    texts.declination = box_text(field_declination);
    texts.light_elements = box_text(field_light_elements);
    texts.language = page_language();
}

// The page's boxes and choices as a run takes them. The reference
// magnitude, the UTC offset, the names and codes of the reports and the
// AAVSO report's labels are always given, empty or not; an empty box of
// the others is not given.
run_texts page_texts(const page_choices& choices) {
    run_texts texts;
    star_texts_fill(texts);
    texts.reference_is_check = !choices.reference_is_comparison;
    texts.reference_magnitude = fields[field_reference_magnitude];
    texts.star_name = fields[field_star_name];
    texts.colour_code = fields[field_colour_code];
    texts.observer_code = fields[field_observer_code];
    texts.utc_offset = fields[field_utc_offset];
    texts.site = box_text(field_site);
    // The night's outputs as the command line makes them with --summary
    // --plot (and --aavso).
    texts.summary = texts.plot = true;
    texts.aavso = choices.aavso_wanted;
    texts.aavso_observer = box_text(field_aavso_observer_code);
    texts.aavso_name = box_text(field_aavso_star_name);
    texts.comparison_label = fields[field_comparison_label];
    texts.check_label = fields[field_check_label];
    texts.chart = fields[field_chart];
    texts.aavso_error = choices.aavso_error_from_check ? "check" : "na";
    texts.aavso_date = choices.aavso_heliocentric ? "hjd" : "jd";
    texts.minimum = choices.minimum_wanted;
    texts.minimum_from = box_text(field_minimum_from);
    texts.minimum_to = box_text(field_minimum_to);
    texts.minimum_noise = box_text(field_minimum_noise);
    texts.minimum_type = box_text(field_minimum_type);
    if (choices.minima_table_wanted) texts.minima_table = fields[field_minima_table_name];
    if (choices.minima_table_given) texts.minima_table_text = fields[field_minima_table];
    return texts;
}

// Reads `texts`, of one input, as the page does: a box no output asked for
// uses is not read. Tells each refusal at its box; returns none after one.
std::optional<run_values> page_values_read(const run_texts& texts) {
    const input_traits input;
    run_values read = run_values_read(texts, unused_values::ignore, {&input, 1});
    for (const std::vector<failure>* refusals : {&read.unmet, &read.refused})
        for (const failure& why : *refusals) refusal_add(refusal_box(why), box_refusal_words(why, page_language()));
    if (read.is_refused()) return std::nullopt;
    return read;
}

int page_convert(const page_choices& choices, double input_size) {
    std::optional<run_values> read = page_values_read(page_texts(choices));
    if (!read) return status_refused;
    const run_request& request = read->run;
    night_request& night = read->night;
    // The report goes to the page as it is written, MERR as marks the page
    // fills: it is never held whole in the core's memory.
    if (night.aavso) night.aavso->error_marked = true;
    const bool table_wanted = night.minima_table;

    const std::string& file_name = fields[field_file_name];
    try {
        night_outputs exposures(request, std::move(night));
        exposures.input_size_take(static_cast<std::uint64_t>(input_size));
        page_sink std_sink(output_std), vsnet_sink(output_vsnet), svg_sink(output_svg),
            aavso_sink(output_aavso), table_sink(output_minima_table);
        for (further_report* further : exposures.further_reports())
            further->out = further->role == output_role::plot           ? &svg_sink
                           : further->role == output_role::aavso_report ? &aavso_sink
                                                                        : &table_sink;

        page_source source;
        const run_progress progress = [&source](std::uint64_t) {
            progress_report(source.consumed());
            return true;
        };
        const run_result result =
            lines_convert(source, std_sink, vsnet_sink, request, progress, &exposures);
        try {
            exposures.run_close();
        } catch (const conversion_error& e) {
            // Only the table of minima refuses the night here: told at its
            // control, with its line at fault.
            if (!table_wanted) throw e;
            outputs[output_message] = located_text(e, {}, page_language());
            return status_table_refused;
        }
        for (page_sink* sink : {&std_sink, &vsnet_sink, &svg_sink, &aavso_sink, &table_sink})
            sink->pubsync();
        converted_lines = result.lines;
        other_lines = result.other_lines;
        outputs[output_summary] = exposures.summary_text(result);
        outputs[output_minimum] = exposures.minimum_text();
        for (const std::string& words : exposures.minimum_refusals())
            outputs[output_minimum_refusals] +=
                std::string(no_minimum_words(page_language())) + words + "\n";
        for (const std::string& words : exposures.table_left_out())
            outputs[output_table_left_out] += words + "\n";
        // The picture shown in the page's language, handed out as the
        // reports are; the one downloaded is the report, in English.
        if (page_language() != words_language::english) {
            page_sink shown(output_svg_shown);
            exposures.picture_write(shown, page_language());
            shown.pubsync();
        }
        if (const aavso_report* aavso = exposures.aavso_report_get()) {
            outputs[output_error_2] = aavso->error_texts().decimals_2.value_or("");
            outputs[output_error_3] = aavso->error_texts().decimals_3.value_or("");
        }
    } catch (const std::bad_alloc&) {
        return status_out_of_memory;
    } catch (const conversion_error& e) {
        outputs[output_message] = located_text(e, file_name, page_language());
        return status_failed;
    } catch (const std::exception& e) {
        outputs[output_message] = file_name + ": " + e.what();
        return status_failed;
    }
    const report_paths names = report_paths_derive(file_name);
    outputs[output_std_name] = names.std_path;
    outputs[output_vsnet_name] = names.vsnet_path;
    outputs[output_svg_name] = report_path_derive(file_name, "svg");
    outputs[output_aavso_name] = report_path_derive(file_name, "aavso.txt");
    return status_converted;
}

// Draws the O-C diagram of the table of minima given against the light
// elements typed, as the command line's --oc-plot does.
int page_oc_draw() {
    // The diagram alone: the star's boxes and the table, read as an input.
    run_texts texts;
    star_texts_fill(texts);
    texts.minima_table = fields[field_minima_table_name];
    texts.oc_plot = "";
    const std::optional<run_values> read = page_values_read(texts);
    if (!read) return status_refused;
    const night_request& night = read->night;

    const std::string& table_name = fields[field_minima_table_name];
    try {
        std::variant<oc_diagram, conversion_error> made =
            oc_diagram_make(fields[field_minima_table], *night.elements, night.star);
        if (const auto* why = std::get_if<conversion_error>(&made)) {
            outputs[output_message] = located_text(*why, table_name, page_language());
            return status_table_refused;
        }
        oc_diagram& diagram = std::get<oc_diagram>(made);
        outputs[output_oc_svg] = std::move(diagram.svg);
        const words_language language = page_language();
        if (language != words_language::english) {
            std::variant<oc_diagram, conversion_error> shown =
                oc_diagram_make(fields[field_minima_table], *night.elements, night.star, language);
            if (auto* drawn = std::get_if<oc_diagram>(&shown))
                outputs[output_oc_svg_shown] = std::move(drawn->svg);
        }
        if (const auto* fit = std::get_if<elements_fit>(&diagram.fit))
            outputs[output_oc_fit] = figures_text(elements_fit_figures(*fit), language);
        else
            outputs[output_oc_refusal] =
                std::string(no_fit_words(language)) +
                failure_words(std::get<failure>(diagram.fit), {}, language);
    } catch (const std::bad_alloc&) {
        return status_out_of_memory;
    } catch (const std::exception& e) {
        outputs[output_message] = table_name + ": " + e.what();
        return status_failed;
    }
    outputs[output_oc_svg_name] = report_path_derive(table_name, "oc.svg");
    return status_converted;
}

}  // namespace
}  // namespace lumdat

// Returns room for `size` bytes of text `field` (a page_field), which the
// page fills before page_run; the text is replaced.
PAGE_EXPORT(page_text_room) char* page_text_room(int field, std::size_t size) {
    std::string& text = lumdat::fields[field];
    text.resize(size);
    return text.data();
}

// Converts the input (`input_size` bytes, read by input_read) with the
// texts and the choices; its reports go to output_write as they are
// written. Returns a page_status; the summary, the minimum's lines, the
// names or the message are then page_output_data's until the next run.
PAGE_EXPORT(page_run)
int page_run(int reference_is_comparison, int aavso_wanted, int aavso_heliocentric,
             int aavso_error_from_check, int minimum_wanted, int minima_table_wanted,
             int minima_table_given, double input_size) {
    for (std::string& output : lumdat::outputs) std::string().swap(output);
    lumdat::converted_lines = lumdat::other_lines = 0;
    return lumdat::page_convert({reference_is_comparison != 0, aavso_wanted != 0,
                                 aavso_heliocentric != 0, aavso_error_from_check != 0,
                                 minimum_wanted != 0, minima_table_wanted != 0,
                                 minima_table_given != 0},
                                input_size);
}

// Draws the O-C diagram of the table of minima (its text and name given)
// against the light elements and the star's position given. Returns a
// page_status; the picture, its name and the fitted elements' lines, or
// the message, are then page_output_data's.
PAGE_EXPORT(page_oc_run) int page_oc_run() {
    for (std::string& output : lumdat::outputs) std::string().swap(output);
    return lumdat::page_oc_draw();
}

// Returns where output `output` (a page_output kept in the core) starts.
PAGE_EXPORT(page_output_data) const char* page_output_data(int output) {
    return lumdat::outputs[output].data();
}

// Returns the size of output `output`, in bytes.
PAGE_EXPORT(page_output_size) std::size_t page_output_size(int output) {
    return lumdat::outputs[output].size();
}

// Returns the number of lines the last run converted.
PAGE_EXPORT(page_line_count) double page_line_count() {
    return static_cast<double>(lumdat::converted_lines);
}

// Returns how many of them were not exposures (left out of the summary's
// exposures, the picture and the AAVSO report).
PAGE_EXPORT(page_other_count) double page_other_count() {
    return static_cast<double>(lumdat::other_lines);
}

// Returns the size of the allocation that found the memory full in the last
// run that ran out of it, in bytes.
PAGE_EXPORT(page_memory_wanted) double page_memory_wanted() {
    return static_cast<double>(lumdat::memory_wanted_last());
}
