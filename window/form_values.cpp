// The run's view of the main window's controls.
#include "form_values.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

namespace lumdat {
namespace {

// Handling events after every record would cost more than the conversion;
// every 15 ms is often enough for the window to stay responsive.
constexpr std::chrono::milliseconds events_interval{15};

// Keeps `copy` equal to the bytes of `edit`'s text from now on.
void text_mirror(QObject* owner, QLineEdit* edit, std::string& copy) {
    copy = edit->text().toLocal8Bit().toStdString();
    QObject::connect(edit, &QLineEdit::textChanged, owner,
                     [&copy](const QString& text) {
                         copy = text.toLocal8Bit().toStdString();
                     });
}

std::string path_bytes(const QLineEdit* edit) {
    return QFile::encodeName(edit->text()).toStdString();
}

}  // namespace

form_values::form_values(const form_controls& controls, QObject* parent)
    : QObject(parent), controls_(controls) {
    text_mirror(this, controls_.reference_magnitude, reference_magnitude_);
    text_mirror(this, controls_.star_name, star_name_);
    text_mirror(this, controls_.colour_code, colour_code_);
    text_mirror(this, controls_.observer_code, observer_code_);
    comparison_ = controls_.comparison->isChecked();
    connect(controls_.comparison, &QRadioButton::toggled, this,
            [this](bool checked) { comparison_ = checked; });
}

void form_values::stop_request() { stop_requested_ = true; }

std::string form_values::input_path() {
    return path_bytes(controls_.input_path);
}

std::string form_values::std_path() { return path_bytes(controls_.std_path); }

std::string form_values::vsnet_path() {
    return path_bytes(controls_.vsnet_path);
}

bool form_values::yield() {
    const auto now = std::chrono::steady_clock::now();
    if (now - events_handled_ >= events_interval) {
        QCoreApplication::processEvents();
        events_handled_ = std::chrono::steady_clock::now();
    }
    return !stop_requested_;
}

void form_values::notify(std::string_view message) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(program_name),
                    QString::fromLocal8Bit(
                        message.data(), static_cast<qsizetype>(message.size())),
                    QMessageBox::Ok, controls_.window);
    box.exec();
}

}  // namespace lumdat
