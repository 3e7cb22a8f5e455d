// The reports this window has written, and the question before replacing.
#pragma once

#include <sys/types.h>

#include <QHash>
#include <QString>
#include <QStringList>

namespace lumdat {

// Remembers which report files this window wrote, and from which input,
// so that only files it did not write are asked about before a run.
class written_reports {
public:
    // Notes that a run from `input` has just written `reports` (absolute
    // paths).
    void note(const QString& input, const QStringList& reports);
    // Returns those of `reports` that exist but are not as this window
    // wrote them from `input`: written by someone else, rewritten since,
    // or written from another input.
    QStringList foreign_find(const QString& input,
                             const QStringList& reports) const;

private:
    // One file as written: its input and which file it is.
    struct written {
        QString input;
        dev_t device = 0;
        ino_t inode = 0;
        qint64 modified_ns = 0;
        qint64 size = 0;
    };
    QHash<QString, written> files_;
};

// Returns the question asked before a run replaces `paths`, naming each by
// its file name: "a.std already exists. Replace it?" or "a.std and a.vst
// already exist. Replace them?".
QString replace_question_make(const QStringList& paths);

}  // namespace lumdat
