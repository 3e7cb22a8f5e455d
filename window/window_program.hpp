// The body of lumdat2std-gui: the application, its window and its end.
#pragma once

#include <functional>

#include "window/quit_signals.hpp"

namespace lumdat {

class main_window;

// Runs lumdat2std-gui with the command line `argc`/`argv` as
// window_program_exec() does, in an application of its own.
int window_program_run(int& argc, char** argv,
                       const std::function<void(main_window&)>& started = {});

// Runs the window in the application there is until it is closed, or a quit
// signal (SIGTERM, SIGHUP, SIGINT) has stopped any run going and ended it;
// returns the exit status, 128 plus the signal's number after a signal.
// When the signals cannot be watched (`make_pipe` fails), says why in a
// message box and on standard error and returns 1 without a window.
// `started`, when given, is called with the shown window once the event
// loop turns.
int window_program_exec(const std::function<void(main_window&)>& started = {},
                        pipe_maker make_pipe = pipe_open);

}  // namespace lumdat
