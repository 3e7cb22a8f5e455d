// The reports this window has written, and the question before replacing.
#include "window/written_reports.hpp"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumdat {
namespace {

// Fills in which file is at `path` now; false when there is none.
template <typename Written>
bool file_identify(const QString& path, Written& file) {
    struct stat facts {};
    if (::stat(QFile::encodeName(path).constData(), &facts) != 0) return false;
    file.device = facts.st_dev;
    file.inode = facts.st_ino;
    file.modified_ns =
        qint64(facts.st_mtim.tv_sec) * 1'000'000'000 + facts.st_mtim.tv_nsec;
    file.size = facts.st_size;
    return true;
}

QString path_key(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

void written_reports::note(const QString& input, const QStringList& reports) {
    for (const QString& report : reports) {
        written entry{path_key(input)};
        if (file_identify(report, entry))
            files_.insert(path_key(report), entry);
        else
            files_.remove(path_key(report));
    }
}

QStringList written_reports::foreign_find(const QString& input,
                                          const QStringList& reports) const {
    QStringList foreign;
    for (const QString& report : reports) {
        written now;
        if (!file_identify(report, now)) continue;
        const auto known = files_.constFind(path_key(report));
        // A landed report is a new file: one written over it since has
        // another inode, or time or size, even at the same path.
        if (known == files_.cend() || known->input != path_key(input) ||
            known->device != now.device || known->inode != now.inode ||
            known->modified_ns != now.modified_ns || known->size != now.size)
            foreign.append(report);
    }
    return foreign;
}

QString replace_question_make(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths) names.append(QFileInfo(path).fileName());
    if (names.size() == 1)
        return QStringLiteral("%1 already exists. Replace it?").arg(names[0]);
    const QString last = names.takeLast();
    return QStringLiteral("%1 and %2 already exist. Replace them?")
        .arg(names.join(QStringLiteral(", ")), last);
}

}  // namespace lumdat
