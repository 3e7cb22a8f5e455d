// The lumdat2std command line.
#include "command_line.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion_error.hpp"
#include "conversion_run.hpp"
#include "night_exposures.hpp"
#include "report_paths.hpp"
#include "sky_dates.hpp"

#ifndef LUMDAT_VERSION
#define LUMDAT_VERSION "unknown"
#endif

namespace lumdat {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void interrupt_note(int) { interrupted = 1; }

constexpr std::string_view program = "lumdat2std";

constexpr std::string_view usage_text =
    "Usage: lumdat2std [OPTIONS] INPUT...\n"
    "Convert photometry result files to std and vsnet format reports, and\n"
    "on request to a summary, an SVG picture, an AAVSO report and a time of\n"
    "minimum.\n"
    "\n"
    "Each INPUT gets its reports beside it, named after it: night1.txt gives\n"
    "night1.std and night1.vst, and night1.svg and night1.aavso.txt if asked.\n"
    "\n"
    "Options:\n"
    "  --ref-mag TEXT        known magnitude of the reference star (default 10.0)\n"
    "  --check-star          calibrate against the check star (default: the\n"
    "                        comparison star)\n"
    "  --star NAME           star name written in the reports (default CASRZ)\n"
    "  --observer CODE       observer code (default Abc)\n"
    "  --color CODE          colour code (default Rc)\n"
    "  --std PATH            std report path (only with a single INPUT)\n"
    "  --vsnet PATH          vsnet report path (only with a single INPUT)\n"
    "  --summary             print the night's figures under each input's line\n"
    "  --plot                write the night's picture as an SVG file\n"
    "  --plot-path PATH      the same, to PATH (only with a single INPUT)\n"
    "  --aavso               write an AAVSO Extended File Format report\n"
    "  --aavso-path PATH     the same, to PATH (only with a single INPUT)\n"
    "  --aavso-name NAME     the star's AAVSO name (needed with --aavso; at\n"
    "                        most 30 characters)\n"
    "  --aavso-observer CODE your AAVSO observer code (needed with --aavso)\n"
    "  --comp-label LABEL    comparison star label (default na; at most 20)\n"
    "  --check-label LABEL   check star label (default na; at most 20)\n"
    "  --chart ID            chart id (default na; at most 20)\n"
    "  --aavso-merr WHAT     MERR: na (default), or check: the night's\n"
    "                        standard deviation of check minus comparison\n"
    "  --aavso-date SCALE    DATE: jd (default), or hjd: heliocentric (needs\n"
    "                        --ra and --dec)\n"
    "  --ra ANGLE            the star's right ascension, J2000: 00:44:18.3,\n"
    "                        or decimal degrees\n"
    "  --dec ANGLE           the star's declination, J2000: +69:38:07, or\n"
    "                        decimal degrees; with --ra the summary adds BJD_TDB\n"
    "                        and HJD, and the minimum is in BJD_TDB\n"
    "  --minimum             find the time of minimum light of an eclipse\n"
    "                        (Kwee-van Woerden, Deeg's error, 5 foldings)\n"
    "  --minimum-from TIME   take points from TIME: hh:mm UT of the night, or\n"
    "                        a Julian Date (default: the first exposure)\n"
    "  --minimum-to TIME     take points up to TIME (default: the last)\n"
    "  --minimum-noise MAG   the noise of one point (default: estimated)\n"
    "  --no-clobber          convert an input only when none of the files it\n"
    "                        would write exists yet\n"
    "  -q, --quiet           print nothing on success but the summary and the\n"
    "                        minimum\n"
    "      --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "An option's value may follow it or be joined with '=' (--star=RZCAS).\n"
    "\n"
    "The summary gives the night date, the exposures and the other lines, the\n"
    "first and last mid-exposure times, the magnitude range, the check star\n"
    "minus the comparison star (mean and sample standard deviation, n - 1)\n"
    "and the largest jump between two exposures.\n"
    "Lines that are not exposures (blank, or with a date, time, exposure or\n"
    "magnitude that is not a valid number) are left out of the summary, the\n"
    "picture and the AAVSO report. The AAVSO filter comes from --color: Rc\n"
    "gives R, Ic gives I; U, B, V, CV, CR and TG stay as they are; any other\n"
    "colour code is refused with --aavso.\n"
    "\n"
    "--minimum prints the minimum, its error and a line for a list of minima\n"
    "under the input's line; a night that gives no minimum (fewer than 7\n"
    "points, the faintest at an end, a flat curve) is told and exits with 1,\n"
    "its reports written as usual.\n"
    "\n"
    "Example: lumdat2std --summary --plot --aavso --aavso-observer XYZ\n"
    "         --aavso-name \"RZ CAS\" --chart X27145AB night1.txt\n"
    "\n"
    "Reports are written whole: a report is replaced only once the input has\n"
    "converted, together with the others; an interrupted or failed run leaves\n"
    "them as they were. A write-protected report is never replaced.\n"
    "\n"
    "Exit status: 0 when every input converted, 1 when any failed, 2 for a\n"
    "usage error (a refused AAVSO text or colour code included), 130 when\n"
    "interrupted (SIGINT, SIGTERM or SIGHUP).\n";

// The outcome of reading the arguments: go on, or exit with `status`.
struct parse_result {
    bool proceed = true;
    int status = 0;
};

struct options {
    run_request request;
    std::optional<std::string> std_report;
    std::optional<std::string> vsnet_report;
    bool quiet = false;
    bool aavso = false;  // write the AAVSO report
    night_request night;
    std::optional<std::string> plot_path;
    std::optional<std::string> aavso_path;
    std::vector<std::string> inputs;
};

// The options a refused value comes from, as the command line names them.
std::string_view value_option(run_value value) {
    switch (value) {
    case run_value::aavso_name: return "--aavso-name";
    case run_value::aavso_observer: return "--aavso-observer";
    case run_value::comparison_label: return "--comp-label";
    case run_value::check_label: return "--check-label";
    case run_value::chart: return "--chart";
    default: return {};
    }
}

// Tells every refused value; returns the exit status: 2, a usage error,
// unless only the reference magnitude was refused, which fails every input
// (1).
parse_result refusals_tell(const std::vector<failure>& refusals, std::ostream& err) {
    bool usage = false;
    for (const failure& why : refusals) {
        err << program << ": " << refusal_words(why) << "\n";
        usage = usage || why.value != run_value::reference_magnitude;
    }
    if (!usage) return {false, 1};
    err << "Try 'lumdat2std --help' for more information.\n";
    return {false, 2};
}

parse_result usage_error(std::ostream& err, const std::string& message) {
    err << program << ": " << message << "\n"
        << "Try 'lumdat2std --help' for more information.\n";
    return {false, 2};
}

// Reads a plain decimal number, the whole text.
bool number_read(std::string_view text, double& value) {
    const char* const end = text.data() + text.size();
    const auto [stop, error] =
        std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return error == std::errc{} && stop == end && std::isfinite(value);
}

// Reads an end of the minimum's points: "hh:mm" (UT) or a Julian Date.
bool minimum_bound_read(std::string_view text, minimum_bound& bound) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        double date = 0;
        if (!number_read(text, date) || date < 2400000) return false;
        bound.julian_date = date;
        return true;
    }
    int parts[2] = {};
    const std::string_view texts[2] = {text.substr(0, colon), text.substr(colon + 1)};
    for (int i = 0; i < 2; ++i) {
        const std::string_view part = texts[i];
        const char* const end = part.data() + part.size();
        if (part.empty() || part.size() > 2 ||
            std::from_chars(part.data(), end, parts[i]).ptr != end)
            return false;
    }
    if (texts[1].size() != 2 || parts[0] < 0 || parts[0] > 23 || parts[1] < 0 ||
        parts[1] > 59)
        return false;
    bound.minutes = parts[0] * 60 + parts[1];
    return true;
}

parse_result arguments_parse(int argc, const char* const* argv, options& o,
                             std::ostream& out, std::ostream& err) {
    // An option with a value: where the value goes, and whether it was given.
    struct valued {
        explicit valued(std::string_view option) : name(option) {}
        std::string_view name;
        std::string value;
        bool given = false;
    };
    valued ref_mag{"--ref-mag"}, star{"--star"}, observer{"--observer"},
        color{"--color"}, std_path{"--std"}, vsnet_path{"--vsnet"},
        plot_path{"--plot-path"}, aavso_path{"--aavso-path"},
        aavso_name{"--aavso-name"}, aavso_observer{"--aavso-observer"},
        comp_label{"--comp-label"}, check_label{"--check-label"},
        chart{"--chart"}, aavso_merr{"--aavso-merr"}, aavso_date{"--aavso-date"},
        ra{"--ra"}, dec{"--dec"}, minimum_from{"--minimum-from"},
        minimum_to{"--minimum-to"}, minimum_noise{"--minimum-noise"};
    valued* const valued_options[] = {
        &ref_mag,    &star,       &observer,       &color,
        &std_path,   &vsnet_path, &plot_path,      &aavso_path,
        &aavso_name, &aavso_observer, &comp_label, &check_label,
        &chart,      &aavso_merr, &aavso_date,     &ra,
        &dec,        &minimum_from, &minimum_to,   &minimum_noise};
    struct flag {
        std::string_view name;
        bool* target;
    };
    bool check_star = false;
    const flag flags[] = {
        {"--check-star", &check_star}, {"--quiet", &o.quiet}, {"-q", &o.quiet},
        {"--summary", &o.night.summary}, {"--plot", &o.night.plot},
        {"--aavso", &o.aavso},     {"--no-clobber", &o.request.keep_existing},
        {"--minimum", &o.night.minimum.wanted},
    };

    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            o.inputs.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        if (arg == "--help") {
            out << usage_text;
            return {false, 0};
        }
        if (arg == "--version") {
            out << program << " " << LUMDAT_VERSION << "\n";
            return {false, 0};
        }
        const flag* const set = std::find_if(
            std::begin(flags), std::end(flags),
            [arg](const flag& f) { return f.name == arg; });
        if (set != std::end(flags)) {
            *set->target = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        valued* match = nullptr;
        for (valued* v : valued_options)
            if (v->name == name) match = v;
        if (!match) return usage_error(err, "unknown option '" +
                                                std::string(name) + "'");
        if (equals != std::string_view::npos) {
            match->value = std::string(arg.substr(equals + 1));
        } else if (i + 1 < argc) {
            match->value = argv[++i];
        } else {
            return usage_error(err, "option '" + std::string(name) +
                                        "' requires an argument");
        }
        match->given = true;
    }
    if (o.inputs.empty()) return usage_error(err, "no input file given");
    if ((std_path.given || vsnet_path.given || plot_path.given ||
         aavso_path.given) &&
        o.inputs.size() != 1)
        return usage_error(err,
                           "--std, --vsnet, --plot-path and --aavso-path need "
                           "exactly one input file");

    run_request& r = o.request;
    r.reference_is_comparison = !check_star;
    for (auto [option, target] :
         {std::pair{&star, &r.star_name}, std::pair{&observer, &r.observer_code},
          std::pair{&color, &r.colour_code}})
        if (option->given) *target = option->value;
    if (std_path.given) o.std_report = std_path.value;
    if (vsnet_path.given) o.vsnet_report = vsnet_path.value;
    if (plot_path.given) o.plot_path = plot_path.value;
    if (aavso_path.given) o.aavso_path = aavso_path.value;
    night_request& night = o.night;
    night.plot = night.plot || plot_path.given;
    o.aavso = o.aavso || aavso_path.given;

    if (!o.aavso && (aavso_name.given || aavso_observer.given ||
                         comp_label.given || check_label.given || chart.given ||
                         aavso_merr.given || aavso_date.given))
        return usage_error(err,
                           "--aavso-name, --aavso-observer, --comp-label, "
                           "--check-label, --chart, --aavso-merr and "
                           "--aavso-date need --aavso or --aavso-path");
    if (ra.given != dec.given)
        return usage_error(err, ra.given ? "--ra needs --dec: the star's declination"
                                         : "--dec needs --ra: the star's right ascension");
    // Every refused value is told, before any input is converted.
    std::vector<failure> refusals;
    if (ra.given) night.star = sky_position_read(ra.value, dec.value, refusals);
    minimum_request& minimum = night.minimum;
    if (!minimum.wanted &&
        (minimum_from.given || minimum_to.given || minimum_noise.given))
        return usage_error(err,
                           "--minimum-from, --minimum-to and --minimum-noise "
                           "need --minimum");
    for (auto [option, bound] : {std::pair{&minimum_from, &minimum.from},
                                 std::pair{&minimum_to, &minimum.to}})
        if (option->given && !minimum_bound_read(option->value, *bound))
            return usage_error(err, std::string(option->name) + " \"" +
                                        option->value +
                                        "\" is neither hh:mm (UT) nor a Julian Date");
    if (minimum_noise.given) {
        double noise = 0;
        if (!number_read(minimum_noise.value, noise) || !(noise > 0))
            return usage_error(err, "--minimum-noise \"" + minimum_noise.value +
                                        "\" is not a magnitude above zero");
        minimum.settings.noise = noise;
    }
    if (o.aavso) {
        aavso_given given;
        const auto optional_of = [](const valued& option) {
            return option.given ? std::optional(option.value) : std::nullopt;
        };
        given.observer_code = optional_of(aavso_observer);
        given.star_name = optional_of(aavso_name);
        given.comparison_label = optional_of(comp_label);
        given.check_label = optional_of(check_label);
        given.chart = optional_of(chart);
        if (aavso_merr.given) {
            if (aavso_merr.value != "check" && aavso_merr.value != "na")
                return usage_error(err, "--aavso-merr \"" + aavso_merr.value +
                                            "\" is neither check nor na");
            given.error_from_check = aavso_merr.value == "check";
        }
        if (aavso_date.given) {
            if (aavso_date.value != "hjd" && aavso_date.value != "jd")
                return usage_error(err, "--aavso-date \"" + aavso_date.value +
                                            "\" is neither jd nor hjd");
            given.heliocentric_date = aavso_date.value == "hjd";
        }
        night.aavso = aavso_settings_make(given, r.colour_code, ra.given, refusals);
    }
    if (ref_mag.given)
        if (std::optional<reference_magnitude> read =
                reference_magnitude_read(ref_mag.value, refusals))
            r.reference = *read;
    if (!refusals.empty()) return refusals_tell(refusals, err);
    return {};
}

// The note on lines left out of the picture and the AAVSO report.
std::string left_out_note(std::uint64_t others,
                          const std::vector<const std::string*>& paths) {
    if (others == 0 || paths.empty()) return {};
    std::string note = " (" + std::to_string(others) +
                       (others == 1 ? " line not an exposure"
                                    : " lines not exposures") +
                       ", left out of " + *paths[0];
    if (paths.size() > 1) note += " and " + *paths[1];
    return note + ")";
}

// Converts `input` to its reports and the further outputs asked for, and
// says so on `out`, or what failed on `err`. Returns 0, 1 when the input
// failed, or 130 when the run was interrupted.
int input_convert(options& o, const std::string& input,
                  const run_progress& progress, std::ostream& out,
                  std::ostream& err) {
    const report_paths derived = report_paths_derive(input);
    run_request& request = o.request;
    request.input_path = input;
    request.std_path = o.std_report.value_or(derived.std_path);
    request.vsnet_path = o.vsnet_report.value_or(derived.vsnet_path);

    // The night's further outputs, made from the same lines.
    night_request night = o.night;
    night.plot_path = o.plot_path.value_or(report_path_derive(input, "svg"));
    night.aavso_path = o.aavso_path.value_or(report_path_derive(input, "aavso.txt"));
    const bool further =
        night.summary || night.plot || night.aavso || night.minimum.wanted;
    night_exposures exposures(request, std::move(night));
    try {
        const run_result result =
            conversion_run(request, progress, further ? &exposures : nullptr);
        if (result.stopped) {
            err << program << ": " << input
                << ": interrupted; reports left as they were\n";
            return 130;
        }
        const bool minimum = o.night.minimum.wanted;
        if (!o.quiet || o.night.summary || minimum) {
            out << input << ": " << result.lines
                << (result.lines == 1 ? " line -> " : " lines -> ")
                << request.std_path << ", " << request.vsnet_path;
            std::vector<const std::string*> files;
            for (const further_report* file : exposures.further_reports()) {
                out << ", " << file->path;
                files.push_back(&file->path);
            }
            out << left_out_note(exposures.other_count(), files) << "\n";
        }
        if (o.night.summary) out << exposures.summary_text();
        if (minimum) {
            // The reports have landed; only the minimum is refused.
            try {
                out << exposures.minimum_text();
            } catch (const conversion_error& e) {
                out.flush();
                err << program << ": " << input << ": no time of minimum: "
                    << e.detail() << "\n";
                return 1;
            }
        }
        return 0;
    } catch (const conversion_error& e) {
        // An output that exists is what --no-clobber refuses.
        err << program << ": " << e.what()
            << (request.keep_existing && e.code() == EEXIST ? "; --no-clobber keeps it" : "")
            << "\n";
    } catch (const std::exception& e) {
        err << program << ": " << input << ": " << e.what() << "\n";
    }
    return 1;
}

}  // namespace

std::string refusal_words(const failure& why) {
    if (why.kind == failure_kind::value_missing) {
        if (why.value == run_value::star_position)
            return "--aavso-date hjd needs --ra and --dec: the star's position";
        return "--aavso needs " + std::string(value_option(why.value)) +
               (why.value == run_value::aavso_observer ? ": your AAVSO observer code"
                                                       : ": the star's AAVSO name");
    }
    const std::string_view option = value_option(why.value);
    if (option.empty()) return failure_words(why);
    return failure_words(why, std::string(option) + ": " +
                                  std::string(run_value_name(why.value)));
}

void interrupt_handlers_install() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, interrupt_note);
}

int command_line_run(int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err) {
    options o;
    if (const parse_result parsed = arguments_parse(argc, argv, o, out, err);
        !parsed.proceed)
        return parsed.status;

    // An interrupt stops the run at its next progress call.
    const run_progress progress = [](std::uint64_t) {
        return interrupted == 0;
    };
    int status = 0;
    for (const std::string& input : o.inputs) {
        if (interrupted != 0) {
            err << program << ": interrupted before " << input << "\n";
            return 130;
        }
        const int input_status = input_convert(o, input, progress, out, err);
        if (input_status == 130) return 130;
        status = std::max(status, input_status);
    }
    out.flush();
    return status;
}

}  // namespace lumdat
