// The window program's message boxes, each titled with the program's name.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace lumdat {

// The program's name, the title of its message boxes.
inline constexpr char program_name[] = "lumdat2std";

// Asks over `parent` whether a run may replace `reports`, Cancel the
// default; returns true only when the user chose Replace.
bool replace_confirm(QWidget* parent, const QStringList& reports);

// Tells over `parent` that a run has converted its input, and, where they
// are not empty, the words of its lines that are not exposures.
void end_notify(QWidget* parent, const QString& other_lines = {});

// Shows `message`, why nothing was converted, over `parent` (or alone).
void failure_show(QWidget* parent, const QString& message);

// Shows `message`, why a folder could not be shown, over `parent`.
void folder_failure_show(QWidget* parent, const QString& message);

}  // namespace lumdat
