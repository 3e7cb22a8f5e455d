// The lumdat2std command line: its values checked and read, then each input
// converted, and what each run made told.
#include "cli/command_line.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/command_options.hpp"
#include "cli/command_words.hpp"
#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/file_channels.hpp"
#include "conversion/other_lines.hpp"
#include "conversion/report_paths.hpp"
#include "eclipse/oc_plot.hpp"
#include "night/night_outputs.hpp"
#include "night/run_values.hpp"

namespace lumdat {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void interrupt_note(int) { interrupted = 1; }

constexpr std::string_view program = "lumdat2std";

// What the command line asks for, read: the requests of the runs.
struct options {
    command_request given;
    run_request request;
    night_request night;
    std::optional<std::string> oc_plot;  // the O-C diagram's path, when asked for

    // Returns the language of every message, the summary and the minimum.
    words_language language() const { return given.texts.language; }
};

// Returns the refusal of the inputs, and of the paths that name the files
// of one input, as a usage error; empty when they stand.
std::string inputs_check(const command_request& given) {
    const run_texts& t = given.texts;
    // The O-C diagram alone is drawn from the table alone.
    if (given.inputs.empty() && !t.oc_plot)
        return failure_words(failure_make(failure_kind::input_missing), {}, t.language);
    const bool one_input_path = t.std_path || t.vsnet_path || t.plot_path || t.aavso_path;
    if (one_input_path && given.inputs.size() != 1)
        return command_words(command_text::one_input_only, t.language,
                             list_words({"--std", "--vsnet", "--plot-path", "--aavso-path"},
                                        t.language));
    return {};
}

// Tells every refused value; returns the exit status: 2, a usage error,
// unless only the reference magnitude was refused, which fails every input
// (1).
parse_result refusals_tell(const std::vector<failure>& refusals, words_language language,
                           std::ostream& err) {
    bool usage = false;
    for (const failure& why : refusals) {
        err << program << ": " << value_refusal_words(why, language) << "\n";
        usage = usage || why.value != run_value::reference_magnitude;
    }
    if (!usage) return {false, 1};
    err << command_words(command_text::try_help, language) << "\n";
    return {false, 2};
}

// The reports of one input: as given for the one input, or derived from it.
struct input_reports {
    std::string std_path, vsnet_path, plot_path, aavso_path;
};

// Returns the reports of `input`.
input_reports input_reports_of(const options& o, const std::string& input) {
    const run_texts& given = o.given.texts;
    const report_paths derived = report_paths_derive(input);
    return {given.std_path ? o.request.std_path : derived.std_path,
            given.vsnet_path ? o.request.vsnet_path : derived.vsnet_path,
            given.plot_path ? o.night.plot_path : report_path_derive(input, "svg"),
            given.aavso_path ? o.night.aavso_path : report_path_derive(input, "aavso.txt")};
}

// The O-C diagram, drawn once the inputs are done, against every file the
// command reads or writes: each input, its reports, the table. One of them
// is a usage error, told before any input converts.
parse_result oc_plot_apart_check(const options& o, std::ostream& err) {
    if (!o.oc_plot) return {};
    std::vector<run_file> files;
    // The table the diagram reads, added to or not.
    if (!o.night.minima_table_path.empty())
        files.push_back({o.night.minima_table_path, output_role::minima_table});
    for (const std::string& input : o.given.inputs) {
        input_reports reports = input_reports_of(o, input);
        files.push_back({input, output_role::none});
        files.push_back({std::move(reports.std_path), output_role::std_report});
        files.push_back({std::move(reports.vsnet_path), output_role::vsnet_report});
        if (o.night.plot) files.push_back({std::move(reports.plot_path), output_role::plot});
        if (o.night.aavso)
            files.push_back({std::move(reports.aavso_path), output_role::aavso_report});
    }
    try {
        files_apart_check({*o.oc_plot, output_role::oc_plot}, files);
    } catch (const conversion_error& e) {
        return usage_error(err, e.text(o.language()), o.language());
    }
    return {};
}

// Checks the arguments as parsed and reads the values they give into the
// requests of `o`, telling every value refused, before any input is
// converted: a rule unmet alone, as a usage error, and otherwise every
// value refused; then refuses an O-C diagram that is another file of the
// command.
parse_result options_check(options& o, std::ostream& err) {
    const words_language language = o.language();
    if (const std::string refusal = inputs_check(o.given); !refusal.empty())
        return usage_error(err, refusal, language);
    // The O-C diagram reads its table as an input is read.
    const run_texts& texts = o.given.texts;
    std::vector<input_traits> inputs(o.given.inputs.size() + (texts.oc_plot ? 1 : 0));
    run_values read = run_values_read(texts, unused_values::refuse, inputs);
    if (!read.unmet.empty())
        return usage_error(err, unmet_words(read.unmet.front(), language), language);
    if (!read.refused.empty()) return refusals_tell(read.refused, language, err);
    o.request = std::move(read.run);
    o.night = std::move(read.night);
    o.night.figures_for = figures_reader::terminal;
    o.oc_plot = std::move(read.oc_plot_path);
    return oc_plot_apart_check(o, err);
}

// Tells on `err` the lines of `input` that are not an exposure: how many,
// the first numbers, and which outputs leave them out; a night of none is
// told so plainly.
void other_lines_tell(const std::string& input, const run_result& result,
                      const std::vector<std::string>& further, words_language language,
                      std::ostream& err) {
    const std::string words = other_lines_words(result, language);
    if (words.empty()) return;
    err << program << ": " << input << ": " << words;
    if (!further.empty() && result.other_lines != result.lines)
        err << command_words(command_text::left_out_of, language, list_words(further, language));
    err << "\n";
}

// Tells on `out` what the run of `input` made: its line, the summary and
// the time of minimum asked for. Returns 0, or 1 when the night gives no
// minimum.
int outputs_tell(const options& o, const std::string& input, const run_result& result,
                 night_outputs& exposures, std::ostream& out, std::ostream& err) {
    const night_request& night = o.night;
    const words_language language = o.language();
    std::vector<std::string> further;
    for (const further_report* file : exposures.further_reports()) further.push_back(file->path);
    if (!o.given.quiet || night.summary || night.minimum.wanted) {
        out << input << ": "
            << command_words(command_text::lines_converted, language, std::to_string(result.lines))
            << " -> " << o.request.std_path << ", " << o.request.vsnet_path;
        for (const std::string& path : further) out << ", " << path;
        out << "\n";
    }
    out.flush();
    other_lines_tell(input, result, further, language, err);
    if (night.summary) out << exposures.summary_text(result);
    if (!night.minimum.wanted) return 0;
    // The reports have landed; a night, or a dip in it, that gives no time
    // of minimum is told and fails the input.
    out << exposures.minimum_text();
    // Minima of one cycle that the table of minima left out are told, the
    // input not failed: the table holds the one of the smallest error.
    if (const std::vector<std::string> left_out = exposures.table_left_out(); !left_out.empty()) {
        out.flush();
        for (const std::string& words : left_out)
            err << program << ": " << night.minima_table_path << ": " << words << "\n";
    }
    const std::vector<std::string> refusals = exposures.minimum_refusals();
    if (refusals.empty()) return 0;
    out.flush();
    for (const std::string& words : refusals)
        err << program << ": " << input << ": " << no_minimum_words(language) << words << "\n";
    return 1;
}

// Tells the failure `e` of a run of `request` on `err` in `language`; an
// output that exists is what --no-clobber refuses, and says so.
void conversion_error_tell(const conversion_error& e, const run_request& request,
                           words_language language, std::ostream& err) {
    err << program << ": " << e.text(language)
        << (request.keep_existing && e.code() == EEXIST
                ? command_words(command_text::no_clobber_keeps, language)
                : "")
        << "\n";
}

// Converts `input` to its reports and the further outputs asked for, and
// says so on `out`, or what failed on `err`. Returns 0, 1 when the input
// failed, or 130 when the run was interrupted.
int input_convert(options& o, const std::string& input,
                  const run_progress& progress, std::ostream& out,
                  std::ostream& err) {
    // A path given is for the one input; the others are derived from each.
    input_reports reports = input_reports_of(o, input);
    run_request& request = o.request;
    request.input_path = input;
    request.std_path = std::move(reports.std_path);
    request.vsnet_path = std::move(reports.vsnet_path);

    // The night's further outputs, made from the same lines.
    night_request night = o.night;
    night.plot_path = std::move(reports.plot_path);
    night.aavso_path = std::move(reports.aavso_path);
    const bool further =
        night.summary || night.plot || night.aavso || night.minimum.wanted;
    try {
        // The table as it is before this night, read again for each input so
        // that each adds to what the one before left.
        if (night.minima_table)
            night.minima_table_text = text_read(night.minima_table_path, output_role::minima_table);
        night_outputs exposures(request, std::move(night));
        const run_result result =
            conversion_run(request, progress, further ? &exposures : nullptr);
        if (result.stopped) {
            err << program << ": " << input << ": "
                << command_words(command_text::interrupted, o.language()) << "\n";
            return 130;
        }
        return outputs_tell(o, input, result, exposures, out, err);
    } catch (const conversion_error& e) {
        conversion_error_tell(e, request, o.language(), err);
    } catch (const std::exception& e) {
        err << program << ": " << input << ": " << e.what() << "\n";
    }
    return 1;
}

// Draws the O-C diagram of the table of minima against the light elements
// given, and tells the fitted elements on `out`. Returns 0, or 1 when the
// table cannot be read or drawn.
int oc_plot_draw(const options& o, std::ostream& out, std::ostream& err) {
    const night_request& night = o.night;
    const words_language language = o.language();
    try {
        const std::optional<std::string> text =
            text_read(night.minima_table_path, output_role::minima_table);
        if (!text) {
            err << program << ": " << night.minima_table_path << ": "
                << command_words(command_text::no_table_there, language) << "\n";
            return 1;
        }
        std::variant<oc_diagram, conversion_error> made =
            oc_diagram_make(*text, *night.elements, night.star);
        if (const auto* why = std::get_if<conversion_error>(&made))
            throw why->located(night.minima_table_path, 0);
        const oc_diagram& diagram = std::get<oc_diagram>(made);
        text_land(*o.oc_plot, diagram.svg, output_role::oc_plot, o.request.keep_existing);
        if (!o.given.quiet) out << night.minima_table_path << " -> " << *o.oc_plot << "\n";
        if (const auto* fit = std::get_if<elements_fit>(&diagram.fit)) {
            out << figures_text(elements_fit_figures(*fit), language, figures_reader::terminal);
            return 0;
        }
        err << program << ": " << *o.oc_plot << ": " << no_fit_words(language)
            << failure_words(std::get<failure>(diagram.fit), {}, language) << "\n";
        return 0;
    } catch (const conversion_error& e) {
        conversion_error_tell(e, o.request, language, err);
    }
    return 1;
}

}  // namespace

void interrupt_handlers_install() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, interrupt_note);
}

int command_line_run(int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err) {
    options o;
    o.given.texts.language = locale_language(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                             std::getenv("LANG"));
    if (const parse_result parsed = arguments_parse(argc, argv, o.given, out, err);
        !parsed.proceed)
        return parsed.status;
    if (const parse_result checked = options_check(o, err); !checked.proceed)
        return checked.status;

    // An interrupt stops the run at its next progress call.
    const run_progress progress = [](std::uint64_t) {
        return interrupted == 0;
    };
    int status = 0;
    for (const std::string& input : o.given.inputs) {
        if (interrupted != 0) {
            err << program << ": "
                << command_words(command_text::interrupted_before, o.language(), input) << "\n";
            return 130;
        }
        const int input_status = input_convert(o, input, progress, out, err);
        if (input_status == 130) return 130;
        status = std::max(status, input_status);
    }
    // The diagram is drawn from the table as the inputs left it.
    if (o.oc_plot) status = std::max(status, oc_plot_draw(o, out, err));
    out.flush();
    return status;
}

}  // namespace lumdat
