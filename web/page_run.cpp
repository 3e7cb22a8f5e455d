// The page's C interface to the conversion core: one input, handed over by
// the page a block at a time, to its reports, kept in memory until the page
// lets them go, with the values typed on the page. Every use of the core's
// interface in the WebAssembly build is in this file.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "aavso_report.hpp"
#include "conversion_error.hpp"
#include "conversion_run.hpp"
#include "night_exposures.hpp"
#include "reference_magnitude.hpp"
#include "report_paths.hpp"
#include "text_buffers.hpp"

#ifndef LUMDAT_VERSION
#define LUMDAT_VERSION "unknown"
#endif

#define PAGE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// Told how many bytes of the input the run has read, every few thousand
// lines; the page's worker passes it on as progress.
extern "C" __attribute__((import_module("lumdat_page"),
                          import_name("progress_report"))) void
progress_report(double bytes_read);

// Puts the next at most `room` bytes of the input at `at`; returns how many,
// 0 at its end, or input_unreadable when the browser could not read it.
extern "C" __attribute__((import_module("lumdat_page"),
                          import_name("input_read"))) std::size_t
input_read(char* at, std::size_t room);

namespace lumdat {
namespace {

// input_read's answer when the file could not be read (it changed or went
// away since it was picked).
constexpr std::size_t input_unreadable = static_cast<std::size_t>(-1);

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
    field_count
};

// What a run gives back, each by its number.
enum page_output : int {
    output_std,
    output_vsnet,
    output_summary,
    output_svg,
    output_aavso,
    output_message,  // the error: "night1.txt, line 4: ..."
    output_std_name,
    output_vsnet_name,
    output_svg_name,
    output_aavso_name,
    output_count
};

// How a run ended.
enum page_status : int {
    status_converted = 0,
    status_failed = 1,             // the input could not be converted
    status_reference_refused = 2,  // the reference magnitude was refused
    status_aavso_refused = 3,      // an AAVSO text or the colour code was refused
};

// The input as the page hands it over, straight into the reader's blocks:
// the core's memory never holds the whole file. Tells how far it has been
// read.
class page_source : public std::streambuf {
public:
    double consumed() const { return consumed_; }

protected:
    std::streamsize xsgetn(char* s, std::streamsize n) override {
        std::streamsize got = 0;
        while (got < n) {
            const std::size_t part =
                input_read(s + got, static_cast<std::size_t>(n - got));
            if (part == input_unreadable)
                throw system_error_make({}, EIO, system_action::read_input);
            if (part == 0) break;
            got += static_cast<std::streamsize>(part);
        }
        consumed_ += static_cast<double>(got);
        return got;
    }
    int_type underflow() override {
        const std::size_t got = input_read(&byte_, 1);
        if (got == input_unreadable)
            throw system_error_make({}, EIO, system_action::read_input);
        if (got == 0) return traits_type::eof();
        consumed_ += 1;
        setg(&byte_, &byte_, &byte_ + 1);
        return traits_type::to_int_type(byte_);
    }

private:
    double consumed_ = 0;
    char byte_ = 0;
};

// What one run gave back, kept until the page frees it: a long night's
// reports are only copied out of memory when the page asks for a download.
struct run_outputs {
    std::string texts[output_count];
    std::uint64_t converted_lines = 0;
    std::uint64_t other_lines = 0;
};

std::vector<char> fields[field_count];
std::map<int, run_outputs> runs;

// The outputs of run `run`; a run the core does not hold (freed, or lost
// when the core started afresh) has none, and is not made by asking.
const run_outputs& run_find(int run) {
    static const run_outputs none;
    const auto found = runs.find(run);
    return found == runs.end() ? none : found->second;
}

std::string field_text(page_field field) {
    return std::string(fields[field].begin(), fields[field].end());
}

// A refused value in the page's words: its boxes by their labels.
std::string refusal_words(const failure& why) {
    std::string_view label;
    switch (why.value) {
    case run_value::aavso_name: label = "AAVSO star name"; break;
    case run_value::aavso_observer: label = "AAVSO observer code"; break;
    case run_value::comparison_label: label = "comparison star label"; break;
    case run_value::check_label: label = "check star label"; break;
    case run_value::chart: label = "chart"; break;
    default: return failure_words(why);
    }
    if (why.kind == failure_kind::value_missing)
        return "the AAVSO report needs the " + std::string(label);
    return failure_words(why, label);
}

int page_convert(run_outputs& run, bool reference_is_comparison,
                 bool aavso_wanted, double input_size) {
    std::string (&outputs)[output_count] = run.texts;

    run_request request;
    request.reference_is_comparison = reference_is_comparison;
    request.star_name = field_text(field_star_name);
    request.colour_code = field_text(field_colour_code);
    request.observer_code = field_text(field_observer_code);
    const std::string file_name = field_text(field_file_name);

    // The night's outputs as the command line makes them with --summary
    // --plot (and --aavso).
    night_request night;
    night.summary = true;
    night.plot = true;

    // Every refused value, told at its box: the AAVSO texts (an empty box
    // is a text not given, for which nothing stands in), then the
    // reference magnitude.
    std::vector<failure> refusals;
    if (aavso_wanted) {
        const auto given = [](page_field field) {
            return fields[field].empty() ? std::nullopt : std::optional(field_text(field));
        };
        aavso_given texts;
        texts.observer_code = given(field_aavso_observer_code);
        texts.star_name = given(field_aavso_star_name);
        texts.comparison_label = field_text(field_comparison_label);
        texts.check_label = field_text(field_check_label);
        texts.chart = field_text(field_chart);
        night.aavso = aavso_settings_make(texts, request.colour_code, false, refusals);
    }
    const bool aavso_refused = !refusals.empty();
    if (std::optional<reference_magnitude> read =
            reference_magnitude_read(field_text(field_reference_magnitude), refusals))
        request.reference = *read;
    if (!refusals.empty()) {
        // The first refused box's words, each of its refusals a line.
        const bool aavso_first = aavso_refused;
        std::string& message = outputs[output_message];
        for (const failure& why : refusals) {
            if ((why.value == run_value::reference_magnitude) == aavso_first) continue;
            if (!message.empty()) message += "\n";
            message += refusal_words(why);
        }
        return aavso_first ? status_aavso_refused : status_reference_refused;
    }

    night_exposures exposures(request, std::move(night));
    exposures.input_size_take(static_cast<std::uint64_t>(input_size));
    // Room for the reports at once (each is smaller than the input).
    text_sink std_sink(static_cast<std::size_t>(input_size)),
        vsnet_sink(static_cast<std::size_t>(input_size));
    text_sink svg_sink, aavso_sink;
    // The picture first, then the AAVSO report when asked.
    text_sink* const further_sinks[] = {&svg_sink, &aavso_sink};
    std::size_t further_count = 0;
    for (further_report* further : exposures.further_reports())
        further->out = further_sinks[further_count++];

    page_source source;
    const run_progress progress = [&source](std::uint64_t) {
        progress_report(source.consumed());
        return true;
    };
    run_result result;
    try {
        result = lines_convert(source, std_sink, vsnet_sink, request, progress, &exposures);
        exposures.run_close();
        run.converted_lines = result.lines;
    } catch (const conversion_error& e) {
        outputs[output_message] = located_text(e, file_name);
        return status_failed;
    } catch (const std::exception& e) {
        outputs[output_message] = file_name + ": " + e.what();
        return status_failed;
    }
    run.other_lines = result.other_lines;
    outputs[output_std] = std::move(std_sink.text);
    outputs[output_vsnet] = std::move(vsnet_sink.text);
    outputs[output_summary] = exposures.summary_text(result);
    outputs[output_svg] = std::move(svg_sink.text);
    outputs[output_aavso] = std::move(aavso_sink.text);
    const report_paths names = report_paths_derive(file_name);
    outputs[output_std_name] = names.std_path;
    outputs[output_vsnet_name] = names.vsnet_path;
    outputs[output_svg_name] = report_path_derive(file_name, "svg");
    outputs[output_aavso_name] = report_path_derive(file_name, "aavso.txt");
    return status_converted;
}

}  // namespace
}  // namespace lumdat

// Returns room for `size` bytes of text `field` (a page_field), which the
// page fills before page_run; the text is replaced.
PAGE_EXPORT(page_text_room) char* page_text_room(int field, std::size_t size) {
    std::vector<char>& text = lumdat::fields[field];
    text.resize(size);
    return text.data();
}

// Converts the input (`input_size` bytes, read by input_read) with the
// texts as run `run`; returns a page_status. The run's reports and names,
// or its message, are then page_output_data's until page_run_free(run).
PAGE_EXPORT(page_run)
int page_run(int run, int reference_is_comparison, int aavso_wanted, double input_size) {
    lumdat::run_outputs& outputs = lumdat::runs[run];
    outputs = {};
    return lumdat::page_convert(outputs, reference_is_comparison != 0,
                                aavso_wanted != 0, input_size);
}

// Returns where output `output` (a page_output) of run `run` starts.
PAGE_EXPORT(page_output_data) const char* page_output_data(int run, int output) {
    return lumdat::run_find(run).texts[output].data();
}

// Returns the size of output `output` of run `run`, in bytes.
PAGE_EXPORT(page_output_size) std::size_t page_output_size(int run, int output) {
    return lumdat::run_find(run).texts[output].size();
}

// Returns the number of lines run `run` converted.
PAGE_EXPORT(page_line_count) double page_line_count(int run) {
    return static_cast<double>(lumdat::run_find(run).converted_lines);
}

// Returns how many of them were not exposures (left out of the summary's
// exposures, the picture and the AAVSO report).
PAGE_EXPORT(page_other_count) double page_other_count(int run) {
    return static_cast<double>(lumdat::run_find(run).other_lines);
}

// Frees the outputs of run `run` once the page needs them no more.
PAGE_EXPORT(page_run_free) void page_run_free(int run) {
    lumdat::runs.erase(run);
}
