// The command line's words, in English and in Japanese: its own sentences,
// the language of the user's locale, a usage error, and the values refused
// named by the options that give them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_options.hpp"
#include "conversion/failure.hpp"
#include "conversion/words_language.hpp"

namespace lumdat {

// The command line's own sentences and the words they are made of; `a`
// and `b` stand for what command_words fills in.
enum class command_text : std::uint8_t {
    try_help,            // after a usage error
    unknown_option,      // a: the option as typed
    did_you_mean,        // a: the options it may mean, a list of "or"
    needs_argument,      // a: the option
    takes_no_argument,   // a: the option
    one_needs,           // a needs b
    many_need,           // a (a list) need b
    one_input_only,      // a: the options that name one input's files
    lines_converted,     // a: the number of lines
    left_out_of,         // a: the files that leave the other lines out
    interrupted,         // the input's run
    interrupted_before,  // a: the input
    no_table_there,      // the table of minima is not there
    no_clobber_keeps,    // the output that exists is kept
    and_joint,           // between the last two of a list
    or_joint,            // between two options of one value
    or_else_joint,       // between two values, one of which is needed
    list_joint,          // between the others of a list
    right_ascension_is,  // what the value needed is, after its options
    declination_is,
    star_position_is,
    aavso_observer_is,
    aavso_name_is,
};

// Returns `text` in `language`, with `a` and `b` filled in.
std::string command_words(command_text text, words_language language, std::string_view a = {},
                          std::string_view b = {});

// Returns `items` as a list in `language`: "a, b and c", "a、b と c"; or
// with `last` between the last two.
std::string list_words(const std::vector<std::string>& items, words_language language,
                       command_text last = command_text::and_joint);

// Returns the language of the locale the environment gives: the first set
// and not empty of LC_ALL, LC_MESSAGES and LANG (each may be null).
// Japanese where it is Japanese ("ja", "ja_JP") in UTF-8 ("ja_JP.UTF-8");
// English otherwise, Japanese in another character set included.
words_language locale_language(const char* lc_all, const char* lc_messages, const char* lang);

// Tells the usage error `message` on `err`, with where to find help in
// `language`; returns the exit status of a usage error.
parse_result usage_error(std::ostream& err, const std::string& message, words_language language);

// Returns a refused value in the command line's words in `language`: a
// text of the AAVSO report is named by its option ("--chart: the chart id
// \"X#1\" contains \"#\""), a missing one by what needs it.
std::string value_refusal_words(const failure& why,
                                words_language language = words_language::english);

// Returns a rule unmet (one of run_values::unmet) in the command line's
// words in `language`: the rule whole, by the options of its values
// ("--ra needs --dec: the star's declination").
std::string unmet_words(const failure& why, words_language language = words_language::english);

}  // namespace lumdat
