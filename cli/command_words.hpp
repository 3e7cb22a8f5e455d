// The command line's words: a usage error, and the values refused named by
// the options that give them.
#pragma once

#include <ostream>
#include <string>

#include "cli/command_options.hpp"
#include "conversion/failure.hpp"

namespace lumdat {

// Tells the usage error `message` on `err`, with where to find help;
// returns the exit status of a usage error.
parse_result usage_error(std::ostream& err, const std::string& message);

// Returns a refused value in the command line's words: a text of the AAVSO
// report is named by its option ("--chart: the chart id \"X#1\" contains
// \"#\""), a missing one by what needs it.
std::string value_refusal_words(const failure& why);

// Returns a rule unmet (one of run_values::unmet) in the command line's
// words: the rule whole, by the options of its values ("--ra needs --dec:
// the star's declination").
std::string unmet_words(const failure& why);

}  // namespace lumdat
