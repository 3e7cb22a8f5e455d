// The command line's options: one table that gives getopt_long its
// options, the help its lines and each value its place in the run's texts;
// and the reading of the arguments by it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/failure.hpp"
#include "night/run_values.hpp"

namespace lumdat {

// What an option does besides giving a value of the run.
enum class option_effect : std::uint8_t {
    value,    // its text or its choice goes into the run's texts
    quiet,    // prints nothing on success but the summary and the minimum
    help,      // prints the help and exits
    version,   // prints the version and exits
    language,  // the language of the texts: en or ja
};

// How a refusal of the value an option gives names it.
enum class refusal_naming : std::uint8_t {
    by_value,             // by the value's own name: "reference magnitude \"x\" ..."
    by_option,            // by the option: "--minimum-from \"x\" ..."
    by_option_and_value,  // by both: "--chart: the chart id ..."
};

// An option of the command line.
struct command_option {
    std::string_view name;      // long, without its dashes
    char letter = 0;            // its short form, or none
    std::string_view argument;  // its value in the help ("TEXT"); empty: it takes none
    std::string_view help;      // its help, a line of the help's column a "\n"
    run_value value = run_value::none;  // the value it gives, as rules and refusals name it
    refusal_naming naming = refusal_naming::by_value;
    // Where it goes: the text it types, or the choice it sets.
    std::optional<std::string> run_texts::* text = nullptr;
    bool run_texts::* choice = nullptr;
    option_effect effect = option_effect::value;
};

// Returns the options, in the order the help lists them.
std::span<const command_option> command_options();

// Returns the first option that gives `value`, or null.
const command_option* option_giving(run_value value);

// Returns the help, as --help prints it.
std::string help_text();

// What the arguments ask for: the run's texts, straight from the options,
// and the command line's own. The texts' language is that of every
// message, the summary and the minimum's lines.
struct command_request {
    run_texts texts;
    bool quiet = false;
    std::vector<std::string> inputs;
};

// The outcome of reading the arguments: go on, or exit with `status`.
struct parse_result {
    bool proceed = true;
    int status = 0;
};

// Reads the options of `argv` (argv[0] is the program) into `request`,
// with the inputs, in one pass; prints the help or the version on `out`
// when asked, and a usage error on `err` in the language of
// `request.texts` (--language changes it from then on). Callable again in
// the same process.
parse_result arguments_parse(int argc, const char* const* argv, command_request& request,
                             std::ostream& out, std::ostream& err);

}  // namespace lumdat
