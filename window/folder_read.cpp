// Reading of a folder's entries for the folder and file lists.
#include "window/folder_read.hpp"

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace lumdat {
namespace {

// Names in the order a reader looks for them: letters before case.
void names_sort(QStringList& names) {
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) {
                  const int folded = a.compare(b, Qt::CaseInsensitive);
                  return folded != 0 ? folded < 0 : a < b;
              });
}

QString failure_text(const QString& path, const std::error_code& code) {
    return QStringLiteral("cannot read folder %1: %2")
        .arg(path, QString::fromLocal8Bit(code.message()));
}

}  // namespace

folder_listing folder_read(const QString& path) {
    namespace fs = std::filesystem;
    folder_listing listing;
    std::error_code code;
    fs::directory_iterator entry(
        fs::path(QFile::encodeName(path).toStdString()), code);
    if (code) {
        listing.error = failure_text(path, code);
        return listing;
    }
    for (; entry != fs::directory_iterator(); entry.increment(code)) {
        const QString name = QFile::decodeName(
            QByteArray::fromStdString(entry->path().filename()));
        if (name.startsWith(QLatin1Char('.'))) continue;
        std::error_code ignored;
        // Follows links: a link to a folder is a folder; a dangling link
        // names nothing that could be read.
        const fs::file_status status = entry->status(ignored);
        if (fs::is_directory(status))
            listing.subfolders.append(name);
        else if (fs::exists(status))
            listing.files.append(name);
    }
    if (code) return {{}, {}, failure_text(path, code)};
    names_sort(listing.subfolders);
    names_sort(listing.files);
    return listing;
}

}  // namespace lumdat
