// The text a message box shows for a failed run.
#include "error_text.hpp"

#include <QFile>

namespace lumdat {

QString error_text_make(const conversion_error& error) {
    QString where = QFile::decodeName(QByteArray::fromStdString(error.path()));
    if (error.line() != 0) {
        if (!where.isEmpty()) where += QStringLiteral(", ");
        where += QStringLiteral("line %1").arg(error.line());
    }
    const QString detail = QString::fromLocal8Bit(error.detail());
    if (where.isEmpty()) return detail;
    return where + QStringLiteral(": ") + detail;
}

}  // namespace lumdat
