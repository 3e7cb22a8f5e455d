// The body of lumdat2std-gui: the application, its window and its end.
#include "window_program.hpp"

#include <QApplication>
#include <QTimer>

#include "main_window.hpp"
#include "quit_signals.hpp"

namespace lumdat {

int window_program_run(int& argc, char** argv,
                       const std::function<void(main_window&)>& started) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(program_name));
    quit_signals quit_asked;
    main_window window;
    QApplication::setWindowIcon(window.windowIcon());

    int signal_number = 0;
    QObject::connect(&quit_asked, &quit_signals::received, &window,
                     [&](int number) {
                         if (signal_number == 0) signal_number = number;
                         window.quit_request();
                     });
    // exit(), not quit(): it also ends the loop of a message box that is
    // open, and closes no window that could refuse.
    QObject::connect(&window, &main_window::quit_ready, &application,
                     [&] { QCoreApplication::exit(128 + signal_number); });

    window.show();
    if (started) QTimer::singleShot(0, &window, [&] { started(window); });
    return QApplication::exec();
}

}  // namespace lumdat
