// lumdat2std-gui as its main() runs it, with OK pressed on the input named
// on the command line once the window is up: for tests that signal the
// program in the middle of a run.
//
// Usage: window_run_driver INPUT
// Prints "running" once the run has started; answers Replace when asked.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "window/main_window.hpp"
#include "window/window_program.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_run_driver INPUT\n");
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    return lumdat::window_program_run(
        argc, argv, [input](lumdat::main_window& window) {
            auto* answerer = new QTimer(&window);
            QObject::connect(answerer, &QTimer::timeout, &window, [] {
                auto* box = qobject_cast<QMessageBox*>(
                    QApplication::activeModalWidget());
                if (box == nullptr || !box->isVisible()) return;
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == QLatin1String("Replace"))
                        button->click();
            });
            answerer->start(10);
            window.findChild<QLineEdit*>(QStringLiteral("input_path_edit"))
                ->setText(input);
            QObject::connect(&window, &lumdat::main_window::run_end, &window,
                             [] {
                                 std::puts("ended");
                                 std::fflush(stdout);
                             });
            // OK holds the caller while the question is open: report the run
            // from the loop once it is going.
            auto* watcher = new QTimer(&window);
            QObject::connect(watcher, &QTimer::timeout, &window,
                             [&window, watcher] {
                                 if (!window.is_running()) return;
                                 watcher->stop();
                                 std::puts("running");
                                 std::fflush(stdout);
                             });
            watcher->start(5);
            window.findChild<QPushButton*>(QStringLiteral("ok_button"))
                ->click();
        });
}
