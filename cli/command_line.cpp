// The lumdat2std command line.
#include "cli/command_line.hpp"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <getopt.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/file_channels.hpp"
#include "night/night_exposures.hpp"
#include "eclipse/oc_plot.hpp"
#include "conversion/other_lines.hpp"
#include "conversion/report_paths.hpp"
#include "sky/sky_dates.hpp"
#include "conversion/utc_offset.hpp"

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
    "The times in an INPUT are local time, taken as Japan's (UT + 9 h) unless\n"
    "--utc-offset gives another.\n"
    "\n"
    "Options:\n"
    "  --ref-mag TEXT        known magnitude of the reference star (default 10.0)\n"
    "  --check-star          calibrate against the check star (default: the\n"
    "                        comparison star)\n"
    "  --star NAME           star name written in the reports (default CASRZ)\n"
    "  --observer CODE       observer code (default Abc)\n"
    "  --color CODE          colour code (default Rc)\n"
    "  --utc-offset +HH:MM   the inputs' local time less UT: -12:00 to +14:00 in\n"
    "                        quarter hours, one for the whole run, no daylight\n"
    "                        saving rules (default +09:00, Japan)\n"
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
    "  --minimum             find the times of minimum light of the night's\n"
    "                        eclipses (a symmetric fit; Kwee-van Woerden with\n"
    "                        Deeg's error beside it)\n"
    "  --minimum-from TIME   take points from TIME: hh:mm local time of the\n"
    "                        night (after midnight 24 to 33, as the std report\n"
    "                        writes them, or 00 to 09), hh:mm UT, or a Julian\n"
    "                        Date (default: the first exposure)\n"
    "  --minimum-to TIME     take points up to TIME (default: the last)\n"
    "  --minimum-noise MAG   the noise of one point, above 0 and at most 10\n"
    "                        (default: estimated)\n"
    "  --minimum-type TYPE   primary or secondary: the minimum's type where no\n"
    "                        elements tell it\n"
    "  --elements M0,P[,SCALE]  the star's light elements: epoch (a Julian\n"
    "                        Date), period in days, and the epoch's scale,\n"
    "                        BJD_TDB (default) or HJD; each minimum then gets\n"
    "                        its cycle E and O-C (needs --ra and --dec)\n"
    "  --minima-table FILE   add each minimum found to the table of minima FILE,\n"
    "                        made when missing (needs --minimum, --ra, --dec)\n"
    "  --oc-plot FILE.svg    draw the O-C diagram of the table of minima, with\n"
    "                        new elements fitted (needs --minima-table and\n"
    "                        --elements; no INPUT needed)\n"
    "  --site LAT,LON[,HEIGHT]  the observer's site: latitude and longitude in\n"
    "                        degrees (east positive), height in metres; with\n"
    "                        --ra and --dec, the airmass (AAVSO AMASS, the\n"
    "                        summary, the picture) and dates from the site\n"
    "  --no-clobber          convert an input only when none of the files it\n"
    "                        would write exists yet\n"
    "  -q, --quiet           print nothing on success but the summary and the\n"
    "                        minimum\n"
    "  -h, --help            show this help and exit\n"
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
    "--minimum prints each minimum, its error, the figures behind it and a\n"
    "line for a list of minima under the input's line; a night, or a dip in\n"
    "it, that gives no minimum (no dip that stands out of the noise, a branch\n"
    "not covered, too few points) is told with the reason and exits with 1,\n"
    "its reports written as usual. How it is found: doc/minimum.md.\n"
    "\n"
    "Example: lumdat2std --summary --plot --aavso --aavso-observer XYZ\n"
    "         --aavso-name \"RZ CAS\" --chart X27145AB night1.txt\n"
    "\n"
    "Reports are written whole: a report is replaced only once the input has\n"
    "converted, together with the others; an interrupted or failed run leaves\n"
    "them as they were. A write-protected report is never replaced.\n"
    "\n"
    "Exit status: 0 when every input converted, 1 when any failed, 2 for a\n"
    "usage error (a refused AAVSO text or colour code, and an --oc-plot FILE\n"
    "that is an input, a report or the table, included; nothing is converted\n"
    "then), 130 when interrupted (SIGINT, SIGTERM or SIGHUP).\n";

// What getopt_long returns for each option: the letter of a short option,
// and a code past every letter for one that is only long.
enum option_id : int {
    input_id = 1,  // an input: a leading '-' in the short options asks for it
    help_id = 'h',
    quiet_id = 'q',
    ref_mag_id = 256,
    check_star_id, star_id, observer_id, color_id, utc_offset_id, std_id, vsnet_id,
    summary_id, plot_id, plot_path_id, aavso_id, aavso_path_id, aavso_name_id,
    aavso_observer_id, comp_label_id, check_label_id, chart_id, aavso_merr_id,
    aavso_date_id, ra_id, dec_id, minimum_id, minimum_from_id, minimum_to_id,
    minimum_noise_id, minimum_type_id, elements_id, minima_table_id, oc_plot_id, site_id,
    no_clobber_id, version_id,
    long_id_end
};

// '-': every input comes back in its place, as option 1, so that options
// after the inputs count whatever POSIXLY_CORRECT says; ':': a missing
// value is told apart from an unknown option.
constexpr const char* short_options = "-:hq";

constexpr option long_options[] = {
    {"ref-mag", required_argument, nullptr, ref_mag_id},
    {"check-star", no_argument, nullptr, check_star_id},
    {"star", required_argument, nullptr, star_id},
    {"observer", required_argument, nullptr, observer_id},
    {"color", required_argument, nullptr, color_id},
    {"utc-offset", required_argument, nullptr, utc_offset_id},
    {"std", required_argument, nullptr, std_id},
    {"vsnet", required_argument, nullptr, vsnet_id},
    {"summary", no_argument, nullptr, summary_id},
    {"plot", no_argument, nullptr, plot_id},
    {"plot-path", required_argument, nullptr, plot_path_id},
    {"aavso", no_argument, nullptr, aavso_id},
    {"aavso-path", required_argument, nullptr, aavso_path_id},
    {"aavso-name", required_argument, nullptr, aavso_name_id},
    {"aavso-observer", required_argument, nullptr, aavso_observer_id},
    {"comp-label", required_argument, nullptr, comp_label_id},
    {"check-label", required_argument, nullptr, check_label_id},
    {"chart", required_argument, nullptr, chart_id},
    {"aavso-merr", required_argument, nullptr, aavso_merr_id},
    {"aavso-date", required_argument, nullptr, aavso_date_id},
    {"ra", required_argument, nullptr, ra_id},
    {"dec", required_argument, nullptr, dec_id},
    {"minimum", no_argument, nullptr, minimum_id},
    {"minimum-from", required_argument, nullptr, minimum_from_id},
    {"minimum-to", required_argument, nullptr, minimum_to_id},
    {"minimum-noise", required_argument, nullptr, minimum_noise_id},
    {"minimum-type", required_argument, nullptr, minimum_type_id},
    {"elements", required_argument, nullptr, elements_id},
    {"minima-table", required_argument, nullptr, minima_table_id},
    {"oc-plot", required_argument, nullptr, oc_plot_id},
    {"site", required_argument, nullptr, site_id},
    {"no-clobber", no_argument, nullptr, no_clobber_id},
    {"quiet", no_argument, nullptr, quiet_id},
    {"help", no_argument, nullptr, help_id},
    {"version", no_argument, nullptr, version_id},
    {nullptr, 0, nullptr, 0},
};

// The long options without the zeros that close them for getopt_long.
constexpr std::span<const option> named_options(long_options, std::size(long_options) - 1);

// What the command line asks for: the requests of the runs, filled
// straight from the options, and the texts read into them after parsing.
struct options {
    run_request request;
    night_request night;
    bool quiet = false;
    bool aavso = false;      // write the AAVSO report
    aavso_given aavso_texts;  // its texts as given
    std::vector<std::string> inputs;
    std::bitset<long_id_end - ref_mag_id> given;  // the long-only options given
    // Read by the checks after parsing.
    std::string reference, utc_offset, ra, dec, minimum_type, elements, site, oc_plot, minimum_from, minimum_to, minimum_noise,
        aavso_merr, aavso_date;

    bool is_given(option_id id) const { return given.test(id - ref_mag_id); }
    bool is_any_given(std::initializer_list<option_id> ids) const {
        return std::any_of(ids.begin(), ids.end(), [this](option_id id) { return is_given(id); });
    }
};

// The outcome of reading the arguments: go on, or exit with `status`.
struct parse_result {
    bool proceed = true;
    int status = 0;
};

// Tells the usage error `message` on `err`, with where to find help.
parse_result usage_error(std::ostream& err, const std::string& message) {
    err << program << ": " << message << "\n"
        << "Try 'lumdat2std --help' for more information.\n";
    return {false, 2};
}

// ---- Unknown options -----------------------------------------------------

// The number of edits (a character put in, left out, changed, or two
// neighbours swapped) that make `a` into `b`.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    // Three rows of the table: distances of the prefixes of `a` to those of
    // `b` one and two characters shorter.
    std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1),
        row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        before.swap(last);
        last.swap(row);
    }
    return last[b.size()];
}

// The long options meant by `typed`, an unknown name without its dashes:
// those it begins, or else the nearest within two edits and a third of its
// length; none for one letter, nor more than three.
std::vector<std::string_view> options_near(std::string_view typed) {
    std::vector<std::string_view> near;
    if (typed.size() < 2) return near;
    for (const option& o : named_options)
        if (std::string_view(o.name).starts_with(typed)) near.push_back(o.name);
    if (near.empty()) {
        std::size_t least = std::min<std::size_t>(2, typed.size() / 3);
        for (const option& o : named_options) {
            const std::size_t distance = edit_distance(typed, o.name);
            if (distance < least) near.clear();
            if (distance <= least) near.push_back(o.name);
            least = std::min(least, distance);
        }
    }
    if (near.size() > 3) near.clear();
    return near;
}

// "unknown option 'SHOWN'", and the options `typed` may mean.
std::string unknown_option_message(std::string_view shown, std::string_view typed) {
    std::string message = "unknown option '" + std::string(shown) + "'";
    const std::vector<std::string_view> near = options_near(typed);
    for (std::size_t i = 0; i < near.size(); ++i)
        message += (i == 0 ? "; did you mean --" : i + 1 < near.size() ? ", --" : " or --") +
                   std::string(near[i]);
    return near.empty() ? message : message + "?";
}

// The name of a long option as `argument` gives it: between "--" and any
// "=".
std::string_view long_name_of(std::string_view argument) {
    return argument.substr(2, argument.find('=') - 2);
}

// Whether `argument` is a long option whose name is not one of ours in
// full: getopt_long takes a unique abbreviation, which we refuse, so that a
// later option never makes a command line ambiguous.
bool is_unknown_long(std::string_view argument) {
    if (!argument.starts_with("--")) return false;
    const std::string_view name = long_name_of(argument);
    return std::none_of(named_options.begin(), named_options.end(),
                        [name](const option& o) { return o.name == name; });
}

// The name of long option `id`, with its dashes.
std::string long_name_make(int id) {
    for (const option& o : named_options)
        if (o.val == id) return "--" + std::string(o.name);
    return "--";
}

// The message for what getopt_long refused in `argument` ('?'): an unknown
// long option, a flag given a value, or an unknown short option `letter`,
// named whole when it starts the argument ("-summary").
std::string option_refusal(std::string_view argument, int letter) {
    if (is_unknown_long(argument))
        return unknown_option_message(argument.substr(0, argument.find('=')),
                                      long_name_of(argument));
    if (argument.starts_with("--"))
        return "option '" + long_name_make(letter) + "' doesn't allow an argument";
    if (argument.size() > 1 && argument[1] == letter) {
        const std::string_view shown = argument.substr(0, argument.find('='));
        return unknown_option_message(shown, shown.substr(1));
    }
    return unknown_option_message("-" + std::string(1, static_cast<char>(letter)), "");
}

// ---- Parsing ---------------------------------------------------------------

// The arguments as getopt_long takes them: writable, as it may permute
// them, so a copy.
class argument_copy {
public:
    argument_copy(int argc, const char* const* argv) : texts_(argv, argv + argc) {
        for (std::string& text : texts_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    char** data() { return pointers_.data(); }
    // Returns argument `i` in getopt_long's order, or an empty text past
    // the last.
    std::string_view at(int i) const {
        const auto index = static_cast<std::size_t>(i);
        return index < texts_.size() ? pointers_[index] : "";
    }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// The options whose value is kept as typed, to be read once parsing is
// done, and where each is kept.
constexpr std::pair<int, std::string options::*> typed_options[] = {
    {ref_mag_id, &options::reference},
    {utc_offset_id, &options::utc_offset},
    {ra_id, &options::ra},
    {dec_id, &options::dec},
    {minimum_from_id, &options::minimum_from},
    {minimum_to_id, &options::minimum_to},
    {minimum_noise_id, &options::minimum_noise},
    {minimum_type_id, &options::minimum_type},
    {elements_id, &options::elements},
    {oc_plot_id, &options::oc_plot},
    {site_id, &options::site},
    {aavso_merr_id, &options::aavso_merr},
    {aavso_date_id, &options::aavso_date},
};

// Where the value of option `id` is kept as typed, or null.
std::string options::* typed_option_of(int id) {
    for (const auto& [option, member] : typed_options)
        if (option == id) return member;
    return nullptr;
}

// Reads the options of `argv` into `o`, with the inputs, in one pass;
// prints the help or the version when asked. Callable again in the same
// process.
parse_result arguments_parse(int argc, const char* const* argv, options& o,
                             std::ostream& out, std::ostream& err) {
    argument_copy args(argc, argv);
    optind = 0;  // glibc starts afresh, forgetting any earlier parse
    opterr = 0;  // the messages are ours
    run_request& r = o.request;
    night_request& n = o.night;
    aavso_given& a = o.aavso_texts;
    for (;;) {
        const std::string_view argument = args.at(std::max(optind, 1));  // taken up now
        int id = getopt_long(argc, args.data(), short_options, long_options, nullptr);
        if (id == -1) break;
        if (id != input_id && is_unknown_long(argument)) id = '?';  // an abbreviation
        if (id >= ref_mag_id && id < long_id_end) o.given.set(id - ref_mag_id);
        const char* const value = optarg;
        if (std::string options::* const typed = typed_option_of(id)) {
            o.*typed = value;
            continue;
        }
        switch (id) {
        case input_id: o.inputs.emplace_back(value); break;
        case help_id: out << usage_text; return {false, 0};
        case version_id: out << program << " " << LUMDAT_VERSION << "\n"; return {false, 0};
        case quiet_id: o.quiet = true; break;
        case check_star_id: r.reference_is_comparison = false; break;
        case summary_id: n.summary = true; break;
        case plot_id: n.plot = true; break;
        case aavso_id: o.aavso = true; break;
        case minimum_id: n.minimum.wanted = true; break;
        case no_clobber_id: r.keep_existing = true; break;
        case star_id: r.star_name = value; break;
        case observer_id: r.observer_code = value; break;
        case color_id: r.colour_code = value; break;
        case std_id: r.std_path = value; break;
        case vsnet_id: r.vsnet_path = value; break;
        case plot_path_id: n.plot = true; n.plot_path = value; break;
        case aavso_path_id: o.aavso = true; n.aavso_path = value; break;
        case aavso_name_id: a.star_name = value; break;
        case aavso_observer_id: a.observer_code = value; break;
        case comp_label_id: a.comparison_label = value; break;
        case check_label_id: a.check_label = value; break;
        case chart_id: a.chart = value; break;
        case minima_table_id: n.minima_table = true; n.minima_table_path = value; break;
        case ':':
            return usage_error(err, "option '" + long_name_make(optopt) + "' requires an argument");
        default: return usage_error(err, option_refusal(argument, optopt));
        }
    }
    // After "--", every argument is an input.
    for (int i = optind; i < argc; ++i) o.inputs.emplace_back(args.at(i));
    return {};
}

// ---- Checks after parsing --------------------------------------------------

// Each check below returns the refusal of a usage error, or an empty text;
// it reads the texts it checks into the requests.

// The inputs, and the paths that name the files of one input.
std::string inputs_check(options& o) {
    // The O-C diagram alone is drawn from the table alone.
    if (o.inputs.empty() && !o.is_given(oc_plot_id)) return "no input file given";
    const bool one_input_path = o.is_given(std_id) || o.is_given(vsnet_id) ||
                                o.is_given(plot_path_id) || o.is_given(aavso_path_id);
    if (one_input_path && o.inputs.size() != 1)
        return "--std, --vsnet, --plot-path and --aavso-path need exactly one input file";
    return {};
}

// The AAVSO report's options without one, and --ra or --dec alone.
std::string companions_check(options& o) {
    if (!o.aavso && o.is_any_given({aavso_name_id, aavso_observer_id, comp_label_id,
                                          check_label_id, chart_id, aavso_merr_id,
                                          aavso_date_id}))
        return "--aavso-name, --aavso-observer, --comp-label, --check-label, --chart, "
               "--aavso-merr and --aavso-date need --aavso or --aavso-path";
    if (o.is_given(ra_id) != o.is_given(dec_id))
        return o.is_given(ra_id) ? "--ra needs --dec: the star's declination"
                                 : "--dec needs --ra: the star's right ascension";
    return {};
}

// The minimum's options without --minimum, and the eclipse timer's
// options without what they need.
std::string minimum_check(options& o) {
    if (!o.night.minimum.wanted &&
        o.is_any_given({minimum_from_id, minimum_to_id, minimum_noise_id, minimum_type_id}))
        return "--minimum-from, --minimum-to, --minimum-noise and --minimum-type need "
               "--minimum";
    if (o.is_given(oc_plot_id) && !(o.is_given(minima_table_id) && o.is_given(elements_id)))
        return "--oc-plot needs --minima-table and --elements";
    const bool with_inputs = !o.inputs.empty();
    if (with_inputs && !o.night.minimum.wanted &&
        o.is_any_given({elements_id, minima_table_id}))
        return "--elements and --minima-table need --minimum, or --oc-plot";
    if (!o.is_given(ra_id) && o.is_any_given({elements_id, minima_table_id, site_id}))
        return "--elements, --minima-table and --site need --ra and --dec: the star's "
               "position";
    return {};
}

// The AAVSO report's choices of MERR and date.
std::string aavso_check(options& o) {
    if (!o.aavso) return {};
    aavso_given& a = o.aavso_texts;
    if (o.is_given(aavso_merr_id)) {
        if (o.aavso_merr != "check" && o.aavso_merr != "na")
            return "--aavso-merr \"" + o.aavso_merr + "\" is neither check nor na";
        a.error_from_check = o.aavso_merr == "check";
    }
    if (o.is_given(aavso_date_id)) {
        if (o.aavso_date != "hjd" && o.aavso_date != "jd")
            return "--aavso-date \"" + o.aavso_date + "\" is neither jd nor hjd";
        a.heliocentric_date = o.aavso_date == "hjd";
    }
    return {};
}

// The options a refused value comes from, as the command line names them.
std::string_view value_option(run_value value) {
    switch (value) {
    case run_value::aavso_name: return "--aavso-name";
    case run_value::aavso_observer: return "--aavso-observer";
    case run_value::comparison_label: return "--comp-label";
    case run_value::check_label: return "--check-label";
    case run_value::chart: return "--chart";
    case run_value::minimum_from: return "--minimum-from";
    case run_value::minimum_to: return "--minimum-to";
    case run_value::minimum_noise: return "--minimum-noise";
    case run_value::minimum_type: return "--minimum-type";
    case run_value::light_elements: return "--elements";
    case run_value::site: return "--site";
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

// The reports of one input: as given for the one input, or derived from it.
struct input_reports {
    std::string std_path, vsnet_path, plot_path, aavso_path;
};

// Returns the reports of `input`.
input_reports input_reports_of(const options& o, const std::string& input) {
    const report_paths derived = report_paths_derive(input);
    return {o.is_given(std_id) ? o.request.std_path : derived.std_path,
            o.is_given(vsnet_id) ? o.request.vsnet_path : derived.vsnet_path,
            o.is_given(plot_path_id) ? o.night.plot_path : report_path_derive(input, "svg"),
            o.is_given(aavso_path_id) ? o.night.aavso_path
                                      : report_path_derive(input, "aavso.txt")};
}

// The O-C diagram, drawn once the inputs are done, against every file the
// command reads or writes: each input, its reports, the table. One of them
// is a usage error, told before any input converts.
parse_result oc_plot_apart_check(const options& o, std::ostream& err) {
    if (!o.is_given(oc_plot_id)) return {};
    std::vector<run_file> files;
    if (o.night.minima_table)
        files.push_back({o.night.minima_table_path, output_role::minima_table});
    for (const std::string& input : o.inputs) {
        input_reports reports = input_reports_of(o, input);
        files.push_back({input, output_role::none});
        files.push_back({std::move(reports.std_path), output_role::std_report});
        files.push_back({std::move(reports.vsnet_path), output_role::vsnet_report});
        if (o.night.plot) files.push_back({std::move(reports.plot_path), output_role::plot});
        if (o.aavso)
            files.push_back({std::move(reports.aavso_path), output_role::aavso_report});
    }
    try {
        files_apart_check({o.oc_plot, output_role::oc_plot}, files);
    } catch (const conversion_error& e) {
        return usage_error(err, e.what());
    }
    return {};
}

// Checks the options as parsed and completes the requests from them. Then
// reads the values the core takes (the star's position, the AAVSO texts,
// the reference magnitude) and tells every one refused, and refuses an O-C
// diagram that is another file of the command, before any input is
// converted.
parse_result options_check(options& o, std::ostream& err) {
    for (const auto check : {inputs_check, companions_check, minimum_check, aavso_check})
        if (const std::string refusal = check(o); !refusal.empty())
            return usage_error(err, refusal);
    run_request& r = o.request;
    std::vector<failure> refusals;
    if (o.is_given(ra_id)) o.night.star = sky_position_read(o.ra, o.dec, refusals);
    if (o.aavso)
        o.night.aavso =
            aavso_settings_make(o.aavso_texts, r.colour_code, o.is_given(ra_id), refusals);
    night_request& night = o.night;
    if (o.is_given(elements_id)) night.elements = light_elements_read(o.elements, refusals);
    if (o.is_given(minimum_type_id)) night.type = minimum_type_read(o.minimum_type, refusals);
    if (o.is_given(site_id)) night.site = observer_site_read(o.site, refusals);
    minimum_request& minimum = o.night.minimum;
    if (o.is_given(minimum_from_id))
        if (const auto bound = minimum_bound_read(o.minimum_from, run_value::minimum_from, refusals))
            minimum.from = *bound;
    if (o.is_given(minimum_to_id))
        if (const auto bound = minimum_bound_read(o.minimum_to, run_value::minimum_to, refusals))
            minimum.to = *bound;
    if (o.is_given(minimum_noise_id))
        minimum.settings.noise = minimum_noise_read(o.minimum_noise, refusals);
    if (o.is_given(utc_offset_id))
        if (const std::optional<int> offset = utc_offset_read(o.utc_offset, refusals))
            r.utc_offset_minutes = *offset;
    if (o.is_given(ref_mag_id))
        if (const std::optional<reference_magnitude> read =
                reference_magnitude_read(o.reference, refusals))
            r.reference = *read;
    if (!refusals.empty()) return refusals_tell(refusals, err);
    return oc_plot_apart_check(o, err);
}

// Tells on `err` the lines of `input` that are not an exposure: how many,
// the first numbers, and which outputs leave them out; a night of none is
// told so plainly.
void other_lines_tell(const std::string& input, const run_result& result,
                      const std::vector<const std::string*>& further, std::ostream& err) {
    const std::string words = other_lines_words(result);
    if (words.empty()) return;
    err << program << ": " << input << ": " << words;
    if (!further.empty() && result.other_lines != result.lines) {
        err << "; left out of " << *further[0];
        for (std::size_t i = 1; i < further.size(); ++i)
            err << (i + 1 == further.size() ? " and " : ", ") << *further[i];
    }
    err << "\n";
}

// Tells on `out` what the run of `input` made: its line, the summary and
// the time of minimum asked for. Returns 0, or 1 when the night gives no
// minimum.
int outputs_tell(const options& o, const std::string& input, const run_result& result,
                 night_exposures& exposures, std::ostream& out, std::ostream& err) {
    const night_request& night = o.night;
    std::vector<const std::string*> further;
    for (const further_report* file : exposures.further_reports()) further.push_back(&file->path);
    if (!o.quiet || night.summary || night.minimum.wanted) {
        out << input << ": " << result.lines
            << (result.lines == 1 ? " line -> " : " lines -> ")
            << o.request.std_path << ", " << o.request.vsnet_path;
        for (const std::string* path : further) out << ", " << *path;
        out << "\n";
    }
    out.flush();
    other_lines_tell(input, result, further, err);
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
        err << program << ": " << input << ": no time of minimum" << words << "\n";
    return 1;
}

// Tells the failure `e` of a run of `request` on `err`; an output that
// exists is what --no-clobber refuses, and says so.
void conversion_error_tell(const conversion_error& e, const run_request& request,
                           std::ostream& err) {
    err << program << ": " << e.what()
        << (request.keep_existing && e.code() == EEXIST ? "; --no-clobber keeps it" : "") << "\n";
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
        night_exposures exposures(request, std::move(night));
        const run_result result =
            conversion_run(request, progress, further ? &exposures : nullptr);
        if (result.stopped) {
            err << program << ": " << input
                << ": interrupted; reports left as they were\n";
            return 130;
        }
        return outputs_tell(o, input, result, exposures, out, err);
    } catch (const conversion_error& e) {
        conversion_error_tell(e, request, err);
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
    try {
        const std::optional<std::string> text =
            text_read(night.minima_table_path, output_role::minima_table);
        if (!text) {
            err << program << ": " << night.minima_table_path
                << ": no table of minima there\n";
            return 1;
        }
        std::variant<oc_diagram, conversion_error> made =
            oc_diagram_make(*text, *night.elements, night.star);
        if (const auto* why = std::get_if<conversion_error>(&made))
            throw why->located(night.minima_table_path, 0);
        const oc_diagram& diagram = std::get<oc_diagram>(made);
        text_land(o.oc_plot, diagram.svg, output_role::oc_plot, o.request.keep_existing);
        if (!o.quiet) out << night.minima_table_path << " -> " << o.oc_plot << "\n";
        if (const auto* fit = std::get_if<elements_fit>(&diagram.fit)) {
            out << figures_text(elements_fit_figures(*fit));
            return 0;
        }
        err << program << ": " << o.oc_plot << ": no elements fitted: "
            << failure_words(std::get<failure>(diagram.fit)) << "\n";
        return 0;
    } catch (const conversion_error& e) {
        conversion_error_tell(e, o.request, err);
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
    // The minimum's and the eclipse timer's values are named by their
    // options alone.
    if (why.value == run_value::minimum_from || why.value == run_value::minimum_to ||
        why.value == run_value::minimum_noise || why.value == run_value::minimum_type ||
        why.value == run_value::light_elements || why.value == run_value::site)
        return failure_words(why, option);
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
    if (const parse_result checked = options_check(o, err); !checked.proceed)
        return checked.status;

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
    // The diagram is drawn from the table as the inputs left it.
    if (o.is_given(oc_plot_id)) status = std::max(status, oc_plot_draw(o, out, err));
    out.flush();
    return status;
}

}  // namespace lumdat
