// The window program's message boxes, each titled with the program's name.
#include "window/message_boxes.hpp"

#include <QMessageBox>
#include <QPushButton>

#include "window/written_reports.hpp"

namespace lumdat {

bool replace_confirm(QWidget* parent, const QStringList& reports) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(program_name),
                    replace_question_make(reports), QMessageBox::NoButton,
                    parent);
    QPushButton* replace =
        box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Enter alone keeps the files: replacing takes a choice.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // No button at all when the program is ending meanwhile.
    return box.clickedButton() == replace;
}

void end_notify(QWidget* parent, const QString& other_lines) {
    QString text = QStringLiteral("end of procedure");
    if (!other_lines.isEmpty()) text += QStringLiteral("\n\n") + other_lines + QStringLiteral(".");
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(program_name), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

void failure_show(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, QString::fromLatin1(program_name), message);
}

void folder_failure_show(QWidget* parent, const QString& message) {
    QMessageBox::warning(parent, QString::fromLatin1(program_name), message);
}

}  // namespace lumdat
