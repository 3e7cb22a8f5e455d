// The lumdat2std command line.
#pragma once

#include <ostream>
#include <string>

#include "conversion/failure.hpp"

namespace lumdat {

// Runs the command line `argv` (argv[0] is the program), writing the
// summary to `out` and errors to `err`. Returns the exit status: 0 when
// every input converted, 1 when any failed, 2 for a usage error, 130 when
// interrupted.
int command_line_run(int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err);

// Returns a refused value in the command line's words: a text of the AAVSO
// report is named by its option ("--chart: the chart id \"X#1\" contains
// \"#\""), a missing one by what needs it.
std::string value_refusal_words(const failure& why);

// Returns a rule unmet (one of run_values::unmet) in the command line's
// words: the rule whole, by the options of its values ("--ra needs --dec:
// the star's declination").
std::string unmet_words(const failure& why);

// Makes SIGINT, SIGTERM and SIGHUP stop a run cleanly (temporaries
// removed, earlier reports kept) instead of killing the program mid-write.
void interrupt_handlers_install();

}  // namespace lumdat
