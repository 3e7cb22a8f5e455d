// Reading and writing whole files in the window's tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace lumdat::test {

// Returns the bytes of the file at `path`, or a note that it cannot be
// opened (which no expected content holds).
inline QByteArray file_read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(cannot open " + path.toUtf8() + ")";
    return file.readAll();
}

// Writes `bytes` as the whole file at `path`; false when it cannot.
inline bool file_write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace lumdat::test
