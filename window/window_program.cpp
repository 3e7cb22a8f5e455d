// The body of lumdat2std-gui: the application, its window and its end.
#include "window/window_program.hpp"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <system_error>

#include "window/main_window.hpp"
#include "window/message_boxes.hpp"

namespace lumdat {

int window_program_run(int& argc, char** argv,
                       const std::function<void(main_window&)>& started) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(program_name));
    return window_program_exec(started);
}

int window_program_exec(const std::function<void(main_window&)>& started,
                        pipe_maker make_pipe) {
    std::unique_ptr<quit_signals> quit_asked;
    try {
        quit_asked = std::make_unique<quit_signals>(nullptr, make_pipe);
    } catch (const std::system_error& error) {
        // Out of descriptors, most likely: a run would be refused too.
        std::fprintf(stderr, "%s: %s\n", program_name, error.what());
        failure_show(nullptr, QString::fromLocal8Bit(error.what()));
        return 1;
    }
    main_window window;
    QApplication::setWindowIcon(window.windowIcon());

    int signal_number = 0;
    QObject::connect(quit_asked.get(), &quit_signals::received, &window,
                     [&](int number) {
                         if (signal_number == 0) signal_number = number;
                         window.quit_request();
                     });
    // exit(), not quit(): it also ends the loop of a message box that is
    // open, and closes no window that could refuse.
    QObject::connect(&window, &main_window::quit_ready, qApp,
                     [&] { QCoreApplication::exit(128 + signal_number); });

    window.show();
    if (started) QTimer::singleShot(0, &window, [&] { started(window); });
    return QApplication::exec();
}

}  // namespace lumdat
