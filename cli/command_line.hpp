// The lumdat2std command line.
#pragma once

#include <ostream>
#include <string>

namespace lumdat {

// Runs the command line `argv` (argv[0] is the program), writing the
// summary to `out` and errors to `err`, in the language of the user's
// locale or of --language. Returns the exit status: 0 when every input
// converted, 1 when any failed, 2 for a usage error, 130 when interrupted.
int command_line_run(int argc, const char* const* argv, std::ostream& out,
                     std::ostream& err);

// Makes SIGINT, SIGTERM and SIGHUP stop a run cleanly (temporaries
// removed, earlier reports kept) instead of killing the program mid-write.
void interrupt_handlers_install();

}  // namespace lumdat
