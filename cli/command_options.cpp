// The command line's options: their table, the help made of it, the
// options an unknown one may mean, and the reading of the arguments.
#include "cli/command_options.hpp"

#include <algorithm>
#include <getopt.h>
#include <string_view>

#include "cli/command_words.hpp"
#include "conversion/choice_read.hpp"

#ifndef LUMDAT_VERSION
#define LUMDAT_VERSION "unknown"
#endif

namespace lumdat {
namespace {

using enum run_value;
using enum refusal_naming;
using t = run_texts;

// Every option, in the order the help lists them; the manual page
// (doc/lumdat2std.1) tells each.
constexpr command_option options[] = {
    {"ref-mag", 0, "TEXT", "known magnitude of the reference star (default 10.0)",
     reference_magnitude, by_value, &t::reference_magnitude},
    {"check-star", 0, {}, "calibrate against the check star (default: the\ncomparison star)",
     none, by_value, nullptr, &t::reference_is_check},
    {"star", 0, "NAME", "star name written in the reports (default CASRZ)", star_name, by_value,
     &t::star_name},
    {"observer", 0, "CODE", "observer code (default Abc)", observer_code, by_value,
     &t::observer_code},
    {"color", 0, "CODE", "colour code (default Rc)", colour_code, by_value, &t::colour_code},
    {"utc-offset", 0, "+HH:MM",
     "the inputs' local time less UT: -12:00 to +14:00 in\nquarter hours, one for the whole "
     "run, no daylight\nsaving rules (default +09:00, Japan)",
     utc_offset, by_value, &t::utc_offset},
    {"std", 0, "PATH", "std report path (only with a single INPUT)", none, by_value,
     &t::std_path},
    {"vsnet", 0, "PATH", "vsnet report path (only with a single INPUT)", none, by_value,
     &t::vsnet_path},
    {"summary", 0, {}, "print the night's figures under each input's line", none, by_value,
     nullptr, &t::summary},
    {"plot", 0, {}, "write the night's picture as an SVG file", none, by_value, nullptr,
     &t::plot},
    {"plot-path", 0, "PATH", "the same, to PATH (only with a single INPUT)", none, by_value,
     &t::plot_path},
    {"aavso", 0, {}, "write an AAVSO Extended File Format report", aavso_report, by_value,
     nullptr, &t::aavso},
    {"aavso-path", 0, "PATH", "the same, to PATH (only with a single INPUT)", aavso_report,
     by_value, &t::aavso_path},
    {"aavso-name", 0, "NAME",
     "the star's AAVSO name (needed with --aavso; at\nmost 30 characters)", aavso_name,
     by_option_and_value, &t::aavso_name},
    {"aavso-observer", 0, "CODE", "your AAVSO observer code (needed with --aavso)",
     aavso_observer, by_option_and_value, &t::aavso_observer},
    {"comp-label", 0, "LABEL", "comparison star label (default na; at most 20)",
     comparison_label, by_option_and_value, &t::comparison_label},
    {"check-label", 0, "LABEL", "check star label (default na; at most 20)", check_label,
     by_option_and_value, &t::check_label},
    {"chart", 0, "ID", "chart id (default na; at most 20)", chart, by_option_and_value,
     &t::chart},
    {"aavso-merr", 0, "WHAT",
     "MERR: na (default), or check: the night's\nstandard deviation of check minus comparison",
     aavso_error, by_option, &t::aavso_error},
    {"aavso-date", 0, "SCALE", "DATE: jd (default), or hjd: heliocentric (needs\n--ra and --dec)",
     aavso_date, by_option, &t::aavso_date},
    {"ra", 0, "ANGLE", "the star's right ascension, J2000: 00:44:18.3,\nor decimal degrees",
     right_ascension, by_value, &t::right_ascension},
    {"dec", 0, "ANGLE",
     "the star's declination, J2000: +69:38:07, or\ndecimal degrees; with --ra the summary "
     "adds BJD_TDB\nand HJD, and the minimum is in BJD_TDB",
     declination, by_value, &t::declination},
    {"minimum", 0, {},
     "find the times of minimum light of the night's\neclipses (a symmetric fit; Kwee-van "
     "Woerden with\nDeeg's error beside it)",
     minimum, by_value, nullptr, &t::minimum},
    {"minimum-from", 0, "TIME",
     "take points from TIME: hh:mm local time of the\nnight (after midnight 24 to 33, as the "
     "std report\nwrites them, or 00 to 09), hh:mm UT, or a Julian\nDate (default: the first "
     "exposure)",
     minimum_from, by_option, &t::minimum_from},
    {"minimum-to", 0, "TIME", "take points up to TIME (default: the last)", minimum_to,
     by_option, &t::minimum_to},
    {"minimum-noise", 0, "MAG", "the noise of one point, above 0 and at most 10\n(default: estimated)", minimum_noise,
     by_option, &t::minimum_noise},
    {"minimum-type", 0, "TYPE",
     "primary or secondary: the minimum's type where no\nelements tell it", minimum_type,
     by_option, &t::minimum_type},
    {"elements", 0, "M0,P[,SCALE]",
     "the star's light elements: epoch (a Julian\nDate), period in days, and the epoch's "
     "scale,\nBJD_TDB (default) or HJD; each minimum then gets\nits cycle E and O-C (needs "
     "--ra and --dec)",
     light_elements, by_option, &t::light_elements},
    {"minima-table", 0, "FILE",
     "add each minimum found to the table of minima FILE,\nmade when missing (needs "
     "--minimum, --ra, --dec)",
     minima_table, by_option, &t::minima_table},
    {"oc-plot", 0, "FILE.svg",
     "draw the O-C diagram of the table of minima, with\nnew elements fitted (needs "
     "--minima-table and\n--elements; no INPUT needed)",
     oc_plot, by_option, &t::oc_plot},
    {"site", 0, "LAT,LON[,HEIGHT]",
     "the observer's site: latitude and longitude in\ndegrees (east positive), height in "
     "metres; with\n--ra and --dec, the airmass (AAVSO AMASS, the\nsummary, the picture) and "
     "dates from the site",
     site, by_option, &t::site},
    {"no-clobber", 0, {},
     "convert an input only when none of the files it\nwould write exists yet", none, by_value,
     nullptr, &t::keep_existing},
    {"language", 0, "en|ja",
     "messages, the summary and the minimum in English\nor Japanese (default: from the locale, "
     "LC_ALL,\nLC_MESSAGES or LANG; Japanese in UTF-8 only)",
     language, by_option, nullptr, nullptr, option_effect::language},
    {"quiet", 'q', {}, "print nothing on success but the summary and the\nminimum", none,
     by_value, nullptr, nullptr, option_effect::quiet},
    {"help", 'h', {}, "show this help and exit", none, by_value, nullptr, nullptr,
     option_effect::help},
    {"version", 0, {}, "show the version and exit", none, by_value, nullptr, nullptr,
     option_effect::version},
};

constexpr std::string_view help_head =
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
    "Options:\n";

constexpr std::string_view help_tail =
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

// The column the help's texts start at.
constexpr std::size_t help_column = 24;

// Returns the help's lines of option `o`: its names and value, then its
// text from the help's column, further lines indented to it.
std::string option_help(const command_option& o, bool after_letters) {
    std::string names = "  ";
    if (o.letter != 0)
        names += std::string("-") + o.letter + ", ";
    else if (after_letters)
        names += "    ";  // lined up with the long names after a short one
    names += "--" + std::string(o.name);
    if (!o.argument.empty()) names += " " + std::string(o.argument);
    // A name too long for the column keeps two blanks before its text.
    names += names.size() < help_column ? std::string(help_column - names.size(), ' ') : "  ";
    std::string lines = names;
    for (const char c : o.help)
        lines += c == '\n' ? "\n" + std::string(help_column, ' ') : std::string(1, c);
    return lines + "\n";
}

// What getopt_long returns for option `index` of the table: its letter,
// or a code past every letter for one that is only long.
int option_code(std::size_t index) {
    return options[index].letter != 0 ? options[index].letter : 256 + static_cast<int>(index);
}

// Returns the option getopt_long returned `code` for, or null.
const command_option* option_of_code(int code) {
    for (std::size_t i = 0; i < std::size(options); ++i)
        if (option_code(i) == code) return &options[i];
    return nullptr;
}

// getopt_long's options, made of the table once, closed by zeros.
const std::vector<option>& long_options() {
    static const std::vector<option> made = [] {
        std::vector<option> list;
        for (std::size_t i = 0; i < std::size(options); ++i)
            list.push_back({options[i].name.data(),
                            options[i].argument.empty() ? no_argument : required_argument,
                            nullptr, option_code(i)});
        list.push_back({nullptr, 0, nullptr, 0});
        return list;
    }();
    return made;
}

// The short options: '-' gives back every input in its place, as code 1,
// so that options after the inputs count whatever POSIXLY_CORRECT says;
// ':' tells a missing value apart from an unknown option.
const std::string& short_options() {
    static const std::string made = [] {
        std::string letters = "-:";
        for (const command_option& o : options)
            if (o.letter != 0) letters += o.letter;
        return letters;
    }();
    return made;
}

constexpr int input_code = 1;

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
    for (const command_option& o : options)
        if (o.name.starts_with(typed)) near.push_back(o.name);
    if (near.empty()) {
        std::size_t least = std::min<std::size_t>(2, typed.size() / 3);
        for (const command_option& o : options) {
            const std::size_t distance = edit_distance(typed, o.name);
            if (distance < least) near.clear();
            if (distance <= least) near.push_back(o.name);
            least = std::min(least, distance);
        }
    }
    if (near.size() > 3) near.clear();
    return near;
}

// "unknown option 'SHOWN'", and the options `typed` may mean, in
// `language`.
std::string unknown_option_message(std::string_view shown, std::string_view typed,
                                   words_language language) {
    std::string message = command_words(command_text::unknown_option, language, shown);
    std::vector<std::string> near;
    for (const std::string_view name : options_near(typed)) near.push_back("--" + std::string(name));
    if (near.empty()) return message;
    return message + command_words(command_text::did_you_mean, language,
                                   list_words(near, language, command_text::or_joint));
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
    return std::none_of(std::begin(options), std::end(options),
                        [name](const command_option& o) { return o.name == name; });
}

// The name of the option of `code`, with its dashes.
std::string long_name_make(int code) {
    const command_option* o = option_of_code(code);
    return "--" + std::string(o != nullptr ? o->name : "");
}

// The message in `language` for what getopt_long refused in `argument`
// ('?'): an unknown long option, a flag given a value, or an unknown short
// option `letter`, named whole when it starts the argument ("-summary").
std::string option_refusal(std::string_view argument, int letter, words_language language) {
    if (is_unknown_long(argument))
        return unknown_option_message(argument.substr(0, argument.find('=')),
                                      long_name_of(argument), language);
    if (argument.starts_with("--"))
        return command_words(command_text::takes_no_argument, language, long_name_make(letter));
    if (argument.size() > 1 && argument[1] == letter) {
        const std::string_view shown = argument.substr(0, argument.find('='));
        return unknown_option_message(shown, shown.substr(1), language);
    }
    return unknown_option_message("-" + std::string(1, static_cast<char>(letter)), "", language);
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

// Takes option `o`, given `value` (null for none), into `request`; prints
// the help or the version, which ends the parse, or a language refused.
parse_result option_take(const command_option& o, const char* value, command_request& request,
                         std::ostream& out, std::ostream& err) {
    words_language& language = request.texts.language;
    switch (o.effect) {
    case option_effect::value:
        if (o.text != nullptr) request.texts.*o.text = value;
        if (o.choice != nullptr) request.texts.*o.choice = true;
        return {};
    case option_effect::quiet: request.quiet = true; return {};
    case option_effect::help: out << help_text(); return {false, 0};
    case option_effect::version: out << "lumdat2std " << LUMDAT_VERSION << "\n"; return {false, 0};
    case option_effect::language: {
        std::vector<failure> refusals;
        const std::optional<std::size_t> chosen = choice_read(value, o.value, refusals);
        if (!chosen) return usage_error(err, value_refusal_words(refusals.front(), language), language);
        language = *chosen == 1 ? words_language::japanese : words_language::english;
        return {};
    }
    }
    return {};
}

}  // namespace

std::span<const command_option> command_options() { return options; }

const command_option* option_giving(run_value value) {
    for (const command_option& o : options)
        if (o.value == value) return &o;
    return nullptr;
}

std::string help_text() {
    std::string help(help_head);
    bool after_letters = false;
    for (const command_option& o : options) {
        after_letters = after_letters || o.letter != 0;
        help += option_help(o, after_letters);
    }
    return help + std::string(help_tail);
}

parse_result arguments_parse(int argc, const char* const* argv, command_request& request,
                             std::ostream& out, std::ostream& err) {
    argument_copy args(argc, argv);
    optind = 0;  // glibc starts afresh, forgetting any earlier parse
    opterr = 0;  // the messages are ours
    const words_language& language = request.texts.language;
    for (;;) {
        const std::string_view argument = args.at(std::max(optind, 1));  // taken up now
        int code = getopt_long(argc, args.data(), short_options().c_str(),
                               long_options().data(), nullptr);
        if (code == -1) break;
        if (code != input_code && is_unknown_long(argument)) code = '?';  // an abbreviation
        if (code == input_code) {
            request.inputs.emplace_back(optarg);
        } else if (const command_option* o = option_of_code(code)) {
            const parse_result taken = option_take(*o, optarg, request, out, err);
            if (!taken.proceed) return taken;
        } else if (code == ':') {
            return usage_error(err,
                               command_words(command_text::needs_argument, language,
                                             long_name_make(optopt)),
                               language);
        } else {
            return usage_error(err, option_refusal(argument, optopt, language), language);
        }
    }
    // After "--", every argument is an input.
    for (int i = optind; i < argc; ++i) request.inputs.emplace_back(args.at(i));
    return {};
}

}  // namespace lumdat
