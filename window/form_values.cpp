// The run's view of the main window's controls.
#include "form_values.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

namespace lumdat {
namespace {

// Every 15 ms is often enough for the window to stay responsive.
constexpr std::chrono::milliseconds events_interval{15};

std::string text_bytes(const QLineEdit* edit) {
    // Plain texts go out in the local 8-bit encoding; paths, below, in the encoding Qt uses for
    // file names.
    return edit->text().toLocal8Bit().toStdString();
}

std::string path_bytes(const QLineEdit* edit) {
    return QFile::encodeName(edit->text()).toStdString();
}

}  // namespace

form_values::form_values(const form_controls& controls, QObject* parent)
    : QObject(parent), controls_(controls) {}

run_request form_values::request_make() const {
    run_request request;
    request.input_path = path_bytes(controls_.input_path);
    request.std_path = path_bytes(controls_.std_path);
    request.vsnet_path = path_bytes(controls_.vsnet_path);
    request.reference_is_comparison = controls_.comparison->isChecked();
    request.reference_magnitude = text_bytes(controls_.reference_magnitude);
    request.star_name = text_bytes(controls_.star_name);
    request.colour_code = text_bytes(controls_.colour_code);
    request.observer_code = text_bytes(controls_.observer_code);
    return request;
}

run_progress form_values::progress_hook() {
    return [this](std::uint64_t) {
        const auto now = std::chrono::steady_clock::now();
        // events_handled_ starts at the clock's epoch, so the first call always handles events;
        // after that, a call 5 or 14 ms later skips them and one 15 ms later handles them.
        if (now - events_handled_ >= events_interval) {
            QCoreApplication::processEvents();
            // Taken after processEvents returns, so time spent handling events does not count
            // towards the next 15 ms.
            events_handled_ = std::chrono::steady_clock::now();
        }
        // False tells the run to stop.
        return !stop_requested_;
    };
}

void form_values::stop_request() { stop_requested_ = true; }

void form_values::notify(std::string_view message) {
    // Parented to the window, the box opens over it; exec waits until OK is pressed.
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(program_name),
                    QString::fromLocal8Bit(
                        message.data(), static_cast<qsizetype>(message.size())),
                    QMessageBox::Ok, controls_.window);
    box.exec();
}

}  // namespace lumdat
