// The folder browser: the drive, folder and file lists as one widget.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include "window/folder_read.hpp"

class QFileSystemWatcher;
template <typename T>
class QFutureWatcher;
class QTimer;

namespace lumdat {

class drive_list;
class file_list;
class folder_list;

// The drive, folder and file lists of one folder. Choosing a volume moves
// both lists to the folder last shown there; opening a folder moves them
// there; clicking a file picks it. The lists follow the folder shown as its
// entries come and go, reading it again off this thread. The owner places
// the three lists, which are this widget's children.
class folder_browser : public QWidget {
    Q_OBJECT

public:
    // Makes the three lists, empty until start().
    explicit folder_browser(QWidget* parent = nullptr);

    // Returns the drive list.
    drive_list* drives() const { return drives_; }
    // Returns the folder list.
    folder_list* folders() const { return folders_; }
    // Returns the file list.
    file_list* files() const { return files_; }

    // Offers the volumes mounted now and shows the folder at `path`; returns
    // an empty text, or why the folder cannot be shown.
    QString start(const QString& path);
    // Returns the absolute path of the folder shown.
    QString folder() const;
    // Reads the folder shown again and shows it in both lists, keeping their
    // choices where they still exist; returns the reason when it can no
    // longer be read, and then changes nothing.
    QString refresh();
    // Picks the file at `path` as if clicked, after moving the lists to its
    // folder; a folder is opened instead. A folder that cannot be read is
    // told by failure().
    void path_show(const QString& path);

signals:
    // The lists have moved to the folder at the absolute path `folder`, and
    // no file is picked.
    void folder_change(const QString& folder);
    // The file at `path` was picked: clicked in the file list, or dropped.
    void file_pick(const QString& path);
    // A folder could not be shown; `message` names path and reason.
    void failure(const QString& message);

private:
    QString folder_open(const QString& path);
    void folder_open_asked(const QString& path);
    void drive_change();
    void file_click();
    void listing_take(const folder_listing& listing);
    void folder_watch();
    void folder_contents_change();
    void folder_listing_show();

    drive_list* drives_;
    folder_list* folders_;
    file_list* files_;
    // Watches the folder shown, so that both lists follow its contents.
    QFileSystemWatcher* watcher_;
    // Gathers a burst of changes to the folder into one reading.
    QTimer* reread_timer_;
    // Reads the folder shown off this thread, after a change.
    QFutureWatcher<folder_listing>* reader_;
    // The folder being read, or last read, by reader_.
    QString reading_;
    // The folder last shown on each volume, by mount point.
    QHash<QString, QString> last_folders_;
};

}  // namespace lumdat
