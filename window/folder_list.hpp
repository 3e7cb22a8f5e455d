// The folder list: the current folder's ancestors and its subfolders.
#pragma once

#include <QString>

#include "focus_mark.hpp"
#include "folder_read.hpp"

namespace lumdat {

// A list of folders: the root at the top, each ancestor of the current folder
// below its parent and indented one step further, the current folder, then
// its subfolders. Opening an entry (double click or Enter) moves there.
class folder_list : public focus_list {
    Q_OBJECT

public:
    // The item data role that holds an entry's full path.
    static constexpr int path_role = Qt::UserRole;
    // The item data role that holds an entry's steps below the root.
    static constexpr int depth_role = Qt::UserRole + 1;

    // Makes an empty list; path_set() fills it.
    explicit folder_list(QWidget* parent = nullptr);

    // Returns the absolute path of the current folder.
    QString path() const;
    // Moves to the folder at `path` (made absolute) and returns an empty
    // text, signalling change() when the folder differs; when the folder
    // cannot be read, returns the reason and stays where it was.
    QString path_set(const QString& path);
    // Reads the current folder again and shows it as listing_show() does;
    // returns the reason when the folder can no longer be read, and then
    // changes nothing.
    QString refresh();
    // Shows `listing`, a fresh reading of the current folder, keeping the
    // highlighted entry and the scroll position where they still exist.
    void listing_show(const folder_listing& listing);

signals:
    // The current folder has changed.
    void change();
    // An opened entry could not be read; `message` names path and reason.
    void failure(const QString& message);

private:
    void entries_fill(const QString& absolute, const folder_listing& listing);
    void item_open(QListWidgetItem* item);

    QString path_;
};

}  // namespace lumdat
