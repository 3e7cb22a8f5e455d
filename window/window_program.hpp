// The body of lumdat2std-gui: the application, its window and its end.
#pragma once

#include <functional>

namespace lumdat {

class main_window;

// Runs lumdat2std-gui with the command line `argc`/`argv` until its window
// is closed, or a quit signal (SIGTERM, SIGHUP, SIGINT) has stopped any run
// going and ended it; returns the exit status, 128 plus the signal's number
// after a signal. `started`, when given, is called with the shown window
// once the event loop turns.
int window_program_run(int& argc, char** argv,
                       const std::function<void(main_window&)>& started = {});

}  // namespace lumdat
