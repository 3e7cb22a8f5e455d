// The file list: the files of one folder.
#pragma once

#include <QString>

#include "window/focus_mark.hpp"
#include "window/folder_read.hpp"

namespace lumdat {

// A list of the files of a folder (no folders, no hidden files), sorted by
// name. A click on a file, or moving the selection with the keyboard, is a
// file click.
class file_list : public focus_list {
    Q_OBJECT

public:
    // Makes an empty list; folder_show() fills it.
    explicit file_list(QWidget* parent = nullptr);

    // Returns the absolute path of the folder shown.
    QString path() const;
    // Shows the files of `listing`, the folder at the absolute path `path`,
    // none selected. Signals no click.
    void folder_show(const QString& path, const folder_listing& listing);
    // Shows the files of `listing`, a fresh reading of the folder shown,
    // keeping the selected file and the scroll position where the file
    // still exists. Signals no click.
    void listing_show(const folder_listing& listing);
    // Selects the file `name` and shows it, signalling no click; returns
    // false, and selects nothing, when the list does not hold it.
    bool file_select(const QString& name);
    // Returns the name of the selected file, or an empty text.
    QString file_name() const;

signals:
    // The user clicked a file or moved the selection to one.
    void file_click();

protected:
    // Notes the selection before the press, then selects as usual.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void files_fill(const folder_listing& listing);
    void selection_note();
    void item_note(QListWidgetItem* item);

    QString path_;
    // The row selected before the last press: a click on it changes no
    // selection, so only the click itself reports it.
    int pressed_row_ = -1;
};

}  // namespace lumdat
