// Tests of the window's folder browser: the drive, folder and file lists,
// how they follow their folder, and files dropped on the window.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <algorithm>

#include "qt_files.hpp"
#include "window/drive_list.hpp"
#include "window/file_list.hpp"
#include "window/folder_browser.hpp"
#include "window/folder_list.hpp"
#include "window_fixture.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::file_write;

// A change made to the shown folder from outside the window.
enum class folder_edit { file_write, file_remove, folder_make, folder_remove };

}  // namespace

// The folder browser in a fresh window in a fresh folder for every test.
class window_folder_browser_test : public window_fixture {
    Q_OBJECT

private slots:
    // Qt Test runs each slot as a test. A slot whose name ends in _data adds rows that the slot of
    // the same name without that suffix fetches with QFETCH, so that slot runs once per row.
    void lists_content();
    void report_names_data();
    void report_names();
    void file_keys();
    void folder_change_empties_reports_data();
    void folder_change_empties_reports();
    void root_folder();
    void drive_change();
    void folder_failure_data();
    void folder_failure();
    void lists_follow_folder_data();
    void lists_follow_folder();
    void shown_folder_removed();
    void drop_data();
    void drop();
    void drop_copies_data();
    void drop_copies();
};

void window_folder_browser_test::lists_content() {
    // The file list is sorted without regard to case: B.dat comes after a.b.txt, which a
    // case-sensitive order would reverse. The subfolders obs.04 and sub do not appear among the
    // files.
    auto* files = control<file_list>("file_list_view");
    QCOMPARE(list_texts(files),
             QStringList({"a.b.txt", "B.dat", "lumdat.txt", "night1"}));

    auto* folders = control<folder_list>("folder_list_view");
    // The folder list starts with "/" and then every ancestor down to the current folder. For a
    // root_path_ of /tmp/x this gives "/", "/tmp", "/tmp/x", followed by the subfolders obs.04 and
    // sub.
    QStringList expected = {QStringLiteral("/")};
    QString ancestor;
    for (const QString& name :
         root_path_.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        expected.append(ancestor += QLatin1Char('/') + name);
    expected.append({path("obs.04"), path("sub")});
    QStringList entries;
    for (int i = 0; i < folders->count(); ++i)
        entries.append(
            folders->item(i)->data(folder_list::path_role).toString());
    QCOMPARE(entries, expected);
    QCOMPARE(folders->currentItem()->data(folder_list::path_role).toString(),
             root_path_);
    // Each entry shows its folder's name, one step deeper than its parent;
    // the subfolders side by side, one step below the current folder.
    const int current_depth = int(expected.size()) - 3;
    for (int i = 0; i < folders->count(); ++i) {
        const QListWidgetItem* entry = folders->item(i);
        // The "/" entry is checked on its own because section('/', -1) of "/" is empty. Every
        // other entry shows only its last path component.
        QCOMPARE(entry->text(),
                 i == 0 ? QStringLiteral("/") : expected[i].section('/', -1));
        QCOMPARE(entry->data(folder_list::depth_role).toInt(),
                 std::min(i, current_depth + 1));
    }
}

void window_folder_browser_test::report_names_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("std_report");
    QTest::addColumn<QString>("vsnet_report");
    // In each row, the report names replace only the text after the last dot, as a.b.txt gives
    // a.b.std. A name with no dot gets the ending appended. The folder column is relative to the
    // test folder, and empty means the test folder itself.
    QTest::newRow("extension") << ""
                               << "lumdat.txt"
                               << "lumdat.std"
                               << "lumdat.vst";
    QTest::newRow("no extension") << ""
                                  << "night1"
                                  << "night1.std"
                                  << "night1.vst";
    QTest::newRow("two dots") << ""
                              << "a.b.txt"
                              << "a.b.std"
                              << "a.b.vst";
    // A dot in the folder name is not taken as an extension: obs.04/night1 gives
    // obs.04/night1.std, not obs.std.
    QTest::newRow("dotted folder") << "obs.04"
                                   << "night1"
                                   << "obs.04/night1.std"
                                   << "obs.04/night1.vst";
    QTest::newRow("subfolder") << "sub"
                               << "s2.txt"
                               << "sub/s2.std"
                               << "sub/s2.vst";
}

void window_folder_browser_test::report_names() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, std_report);
    QFETCH(QString, vsnet_report);
    // The subfolder is opened first as a double click (false is the by_key argument). The test
    // then checks that the folder list really moved before any file is clicked.
    if (!folder.isEmpty()) {
        folder_open(path(folder), false);
        QCOMPARE(control<folder_list>("folder_list_view")->path(),
                 path(folder));
    }
    file_click(file);
    // input is the file's path relative to the test folder, which path() turns into the full path
    // the input box should show.
    const QString input =
        folder.isEmpty() ? file : folder + QLatin1Char('/') + file;
    QCOMPARE(text("input_path_edit")->text(), path(input));
    QCOMPARE(text("std_path_edit")->text(), path(std_report));
    QCOMPARE(text("vsnet_path_edit")->text(), path(vsnet_report));
    // A second click on the same file names it again after typing.
    text_type("input_path_edit", QStringLiteral("typed"));
    QCOMPARE(text("std_path_edit")->text(), QStringLiteral("typed.std"));
    file_click(file);
    QCOMPARE(text("input_path_edit")->text(), path(input));
    QCOMPARE(text("std_path_edit")->text(), path(std_report));
}

void window_folder_browser_test::file_keys() {
    auto* files = control<file_list>("file_list_view");
    // Tab from the folder list is the route being tested. Focus is waited for with QTRY because it
    // may arrive only after events are processed.
    control<QWidget>("folder_list_view")->setFocus();
    QTRY_VERIFY(control<QWidget>("folder_list_view")->hasFocus());
    QTest::keyClick(control<QWidget>("folder_list_view"), Qt::Key_Tab);
    QTRY_VERIFY(files->hasFocus());
    // Focus alone picks nothing.
    QCOMPARE(text("input_path_edit")->text(), QStringLiteral("lumdat.txt"));
    // Each key press is paired with the stem expected in the report boxes, and names holds the
    // matching full file name. The first Down, with nothing selected yet, lands on the first
    // entry. End and Home jump to the last and first entries of the case-insensitive order.
    const std::pair<Qt::Key, const char*> steps[] = {{Qt::Key_Down, "a.b"},
                                                     {Qt::Key_Down, "B"},
                                                     {Qt::Key_End, "night1"},
                                                     {Qt::Key_Up, "lumdat"},
                                                     {Qt::Key_Home, "a.b"}};
    const QStringList names = {"a.b.txt", "B.dat", "night1", "lumdat.txt",
                               "a.b.txt"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        QTest::keyClick(files, steps[i].first);
        QCOMPARE(text("input_path_edit")->text(), path(names[int(i)]));
        QCOMPARE(text("std_path_edit")->text(),
                 path(QString::fromLatin1(steps[i].second) + ".std"));
        QCOMPARE(text("vsnet_path_edit")->text(),
                 path(QString::fromLatin1(steps[i].second) + ".vst"));
    }
}

void window_folder_browser_test::folder_change_empties_reports_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("by_key");
    // An empty start or target stands for the test folder itself. by_key chooses Enter over a
    // double click to open the target.
    QTest::newRow("subfolder, double click") << ""
                                             << "sub" << false;
    QTest::newRow("subfolder, Enter") << ""
                                      << "obs.04" << true;
    QTest::newRow("parent, double click") << "sub"
                                          << "" << false;
    QTest::newRow("parent, Enter") << "sub"
                                   << "" << true;
}

void window_folder_browser_test::folder_change_empties_reports() {
    QFETCH(QString, start);
    QFETCH(QString, target);
    QFETCH(bool, by_key);
    // The empty strings from the data rows are mapped here to root_path_ rather than to path(""),
    // so the comparisons match the list's own path.
    const QString start_path = start.isEmpty() ? root_path_ : path(start);
    const QString target_path = target.isEmpty() ? root_path_ : path(target);
    if (!start.isEmpty()) folder_open(start_path, false);
    auto* files = control<file_list>("file_list_view");
    QVERIFY(files->count() > 0);
    // A file is picked first so the report boxes are filled. That makes their clearing after the
    // folder change observable. The startsWith check confirms they pointed into the start folder.
    file_click(files->item(0)->text());
    QVERIFY(text("std_path_edit")
                ->text()
                .startsWith(start_path + QLatin1Char('/')));

    folder_open(target_path, by_key);
    QCOMPARE(control<folder_list>("folder_list_view")->path(), target_path);
    QCOMPARE(files->path(), target_path);
    // Changing folder drops the file selection. The input box becomes the new folder with a
    // trailing slash, and both report boxes are emptied.
    QVERIFY(files->selectedItems().isEmpty());
    QCOMPARE(text("input_path_edit")->text(), target_path + QLatin1Char('/'));
    QCOMPARE(text("std_path_edit")->text(), QString());
    QCOMPARE(text("vsnet_path_edit")->text(), QString());
}

void window_folder_browser_test::root_folder() {
    auto* folders = control<folder_list>("folder_list_view");
    folder_open(QStringLiteral("/"), false);
    QCOMPARE(folders->path(), QStringLiteral("/"));
    // "/" is the first entry of the folder list, so opening the root must leave item 0 selected.
    // The input box shows a single "/" rather than "//".
    QCOMPARE(folders->count() > 0 && folders->item(0)->isSelected(), true);
    QCOMPARE(text("input_path_edit")->text(), QStringLiteral("/"));
    QCOMPARE(text("std_path_edit")->text(), QString());
    auto* files = control<file_list>("file_list_view");
    QCOMPARE(files->path(), QStringLiteral("/"));
    // A file of the root, where the root holds one: no doubled "/".
    if (files->count() > 0) {
        const QString name = files->item(0)->text();
        file_click(name);
        QCOMPARE(text("input_path_edit")->text(), QLatin1Char('/') + name);
    }
}

void window_folder_browser_test::drive_change() {
    const QString volume = path("vol");
    // vol/inner gives a second volume with a subfolder, so the test can check that the browser
    // remembers a non-root folder per volume.
    QVERIFY(QDir(root_path_).mkpath(QStringLiteral("vol/inner")));
    auto* drives = control<drive_list>("drive_list_view");
    auto* folders = control<folder_list>("folder_list_view");
    auto* files = control<file_list>("file_list_view");
    // Two volumes are offered, and the drive list is made to match the folder shown before any
    // switch. The click fills the report boxes so their clearing is visible.
    drives->volumes_set({QStringLiteral("/"), volume});
    drives->volume_follow(root_path_);
    file_click(QStringLiteral("lumdat.txt"));

    // A volume not shown before opens at its root.
    drives->setCurrentIndex(drives->findText(volume));
    QCOMPARE(folders->path(), volume);
    QCOMPARE(files->path(), volume);
    QCOMPARE(text("input_path_edit")->text(), volume + QLatin1Char('/'));
    QCOMPARE(text("std_path_edit")->text(), QString());

    folder_open(volume + QStringLiteral("/inner"), false);
    // Opening a folder below the volume keeps the drive list on that volume.
    QCOMPARE(drives->root(), volume);
    // Back to each volume's folder last shown.
    drives->setCurrentIndex(drives->findText(QStringLiteral("/")));
    QCOMPARE(folders->path(), root_path_);
    QCOMPARE(files->path(), root_path_);
    QCOMPARE(text("input_path_edit")->text(), root_path_ + QLatin1Char('/'));
    drives->setCurrentIndex(drives->findText(volume));
    QCOMPARE(folders->path(), volume + QStringLiteral("/inner"));
    QCOMPARE(text("input_path_edit")->text(),
             volume + QStringLiteral("/inner/"));
    // Leaving the volume through the folder list moves the drive along.
    folder_open(root_path_, false);
    QCOMPARE(drives->root(), QStringLiteral("/"));
    file_click(QStringLiteral("lumdat.txt"));
    QCOMPARE(text("std_path_edit")->text(), path("lumdat.std"));
}

void window_folder_browser_test::folder_failure_data() {
    QTest::addColumn<bool>("by_drive");
    QTest::addColumn<QString>("target");
    QTest::newRow("folder gone since listed") << false << "gone";
    QTest::newRow("volume that cannot be read") << true << "novolume";
}

void window_folder_browser_test::folder_failure() {
    QFETCH(bool, by_drive);
    QFETCH(QString, target);
    auto* drives = control<drive_list>("drive_list_view");
    auto* folders = control<folder_list>("folder_list_view");
    auto* files = control<file_list>("file_list_view");
    // A folder named gone is created and listed by refresh(), which should return an empty value
    // here. The folder is then removed. The folder list now holds an entry whose folder no longer
    // exists.
    QVERIFY(QDir(root_path_).mkdir(QStringLiteral("gone")));
    QVERIFY(control<folder_browser>("folder_browser")->refresh().isEmpty());
    QVERIFY(QDir(root_path_).rmdir(QStringLiteral("gone")));
    // The file selection, entry count and drive index are captured so every one of them can be
    // checked unchanged after the failed open.
    file_click(QStringLiteral("night1"));
    const int entries = folders->count();
    const int volume = drives->currentIndex();

    // box_closer collects the message boxes shown while it lives. The test reads their icon and
    // text from seen.
    box_closer closer;
    if (by_drive) {
        // The novolume path is never created, so selecting it in the drive list must fail just as
        // opening a vanished folder does.
        drives->volumes_set({QStringLiteral("/"), path(target)});
        drives->volume_follow(root_path_);
        drives->setCurrentIndex(drives->findText(path(target)));
    } else {
        folder_open(path(target), false);
    }
    // Exactly one warning is shown. Its text joins the full path with the system error text for a
    // missing path.
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(closer.seen[0].text, "cannot read folder " + path(target) +
                                      ": No such file or directory");
    // After the failure every list, the chosen file, the drive and the input box are as before,
    // and the window stays open.
    QCOMPARE(folders->path(), root_path_);
    QCOMPARE(folders->count(), entries);
    QCOMPARE(files->path(), root_path_);
    QCOMPARE(files->file_name(), QStringLiteral("night1"));
    QCOMPARE(drives->currentIndex(), volume);
    QCOMPARE(text("input_path_edit")->text(), path("night1"));
    QVERIFY(form_->isVisible());
}

void window_folder_browser_test::lists_follow_folder_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("subfolders");
    QTest::addColumn<QString>("selected");
    const QStringList files = {"a.b.txt", "B.dat", "lumdat.txt", "night1"};
    const QStringList subfolders = {"obs.04", "sub"};
    // The hidden-file row expects the list unchanged, because names starting with a dot are not
    // listed. The "selected file removed" row expects no selection.
    QTest::newRow("file written")
        << int(folder_edit::file_write) << "c.txt"
        << QStringList({"a.b.txt", "B.dat", "c.txt", "lumdat.txt", "night1"})
        << subfolders << "night1";
    QTest::newRow("hidden file written")
        << int(folder_edit::file_write) << ".c.txt" << files << subfolders
        << "night1";
    QTest::newRow("file removed")
        << int(folder_edit::file_remove) << "B.dat"
        << QStringList({"a.b.txt", "lumdat.txt", "night1"}) << subfolders
        << "night1";
    QTest::newRow("selected file removed")
        << int(folder_edit::file_remove) << "night1"
        << QStringList({"a.b.txt", "B.dat", "lumdat.txt"}) << subfolders << "";
    // A new folder sorts among the subfolders, so new comes before obs.04.
    QTest::newRow("folder made")
        << int(folder_edit::folder_make) << "new" << files
        << QStringList({"new", "obs.04", "sub"}) << "night1";
    QTest::newRow("folder removed")
        << int(folder_edit::folder_remove) << "obs.04" << files
        << QStringList({"sub"}) << "night1";
}

void window_folder_browser_test::lists_follow_folder() {
    QFETCH(int, edit);
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(QStringList, subfolders);
    QFETCH(QString, selected);
    auto* file_view = control<file_list>("file_list_view");
    auto* folder_view = control<folder_list>("folder_list_view");
    // night1 is selected first, so each row can check whether the selection survives the change.
    file_click(QStringLiteral("night1"));

    // Each edit is made straight on disk, outside the window, so only the browser's watching of
    // the folder can bring it into the lists.
    switch (folder_edit(edit)) {
        case folder_edit::file_write:
            QVERIFY(file_write(path(name), example_input));
            break;
        case folder_edit::file_remove:
            QVERIFY(QFile::remove(path(name)));
            break;
        case folder_edit::folder_make:
            QVERIFY(QDir(root_path_).mkdir(name));
            break;
        case folder_edit::folder_remove:
            QVERIFY(QDir(path(name)).removeRecursively());
            break;
    }
    // A file written after the change: once it is listed, the folder has
    // been read since the change, whether the change shows or not.
    QVERIFY(file_write(path("zz.marker"), {}));
    QTRY_VERIFY(list_texts(file_view).contains(QStringLiteral("zz.marker")));
    // zz.marker sorts after every other file, so it is appended at the end of the expected list.
    files.append(QStringLiteral("zz.marker"));
    QCOMPARE(list_texts(file_view), files);
    QStringList entries;
    // Subfolders are the last entries of the folder list, after the ancestor chain, so they are
    // counted back from the end. For example, 3 ancestors with subfolders new, obs.04 and sub give
    // a count of 6 and a first_subfolder of 3.
    const int first_subfolder = folder_view->count() - int(subfolders.size());
    for (int i = first_subfolder; i < folder_view->count(); ++i)
        entries.append(folder_view->item(i)->text());
    QCOMPARE(entries, subfolders);
    QCOMPARE(folder_view->path(), root_path_);
    // The rebuilt folder list keeps the test folder as its current entry.
    QCOMPARE(folder_view->currentItem()->data(folder_list::path_role),
             QVariant(root_path_));
    QCOMPARE(file_view->file_name(), selected);
    // The input box is left as it was, even when its file has gone.
    QCOMPARE(text("input_path_edit")->text(), path("night1"));
    QCOMPARE(text("std_path_edit")->text(), path("night1.std"));
}

void window_folder_browser_test::shown_folder_removed() {
    // The subfolder is opened first so that the folder being removed is the one on show.
    folder_open(path("obs.04"), false);
    QCOMPARE(control<file_list>("file_list_view")->path(), path("obs.04"));
    QVERIFY(QDir(path("obs.04")).removeRecursively());
    // The window falls back to the removed folder's parent, which here is the test folder. QTRY
    // waits for the change to be noticed.
    QTRY_COMPARE(control<folder_list>("folder_list_view")->path(), root_path_);
    QCOMPARE(control<file_list>("file_list_view")->path(), root_path_);
    QCOMPARE(text("input_path_edit")->text(), root_path_ + QLatin1Char('/'));
    // The folder shown now is watched in turn.
    QVERIFY(file_write(path("later.txt"), example_input));
    QTRY_VERIFY(list_texts(control<file_list>("file_list_view"))
                    .contains(QStringLiteral("later.txt")));
}

void window_folder_browser_test::drop_data() {
    QTest::addColumn<QStringList>("dropped");  // relative paths, or URLs
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("std_report");
    // The folder column is where the browser must end up, and selected is the file list's chosen
    // name. input and std_report are relative to the test folder, and an empty std_report means
    // the box is blank.
    QTest::newRow("file of the folder shown")
        << QStringList({"lumdat.txt"}) << ""
        << "lumdat.txt"
        << "lumdat.txt"
        << "lumdat.std";
    QTest::newRow("file of a subfolder") << QStringList({"sub/s2.txt"}) << "sub"
                                         << "s2.txt"
                                         << "sub/s2.txt"
                                         << "sub/s2.std";
    // Dropping a folder opens it with no file chosen. The input box shows the folder with a
    // trailing slash and no report name.
    QTest::newRow("folder") << QStringList({"obs.04"}) << "obs.04"
                            << ""
                            << "obs.04/"
                            << "";
    QTest::newRow("several files: the first")
        << QStringList({"obs.04/night1", "sub/s1.txt"}) << "obs.04"
        << "night1"
        << "obs.04/night1"
        << "obs.04/night1.std";
    // An address that is not a local file is skipped, and the first local file after it is used.
    QTest::newRow("web address before a file")
        << QStringList({"http://example.org/x.txt", "sub/s1.txt"}) << "sub"
        << "s1.txt"
        << "sub/s1.txt"
        << "sub/s1.std";
    // An unlisted hidden file is not selected, yet it still fills the input box. The whole name
    // counts as an extension, so .hidden gives .std.
    QTest::newRow("hidden file, not listed") << QStringList({".hidden"}) << ""
                                             << ""
                                             << ".hidden"
                                             << ".std";
}

void window_folder_browser_test::drop() {
    QFETCH(QStringList, dropped);
    QFETCH(QString, folder);
    QFETCH(QString, selected);
    QFETCH(QString, input);
    QFETCH(QString, std_report);
    // night1 is picked first so every row changes the input box visibly.
    file_click(QStringLiteral("night1"));
    QList<QUrl> urls;
    // Entries containing "://" are taken as URLs as they stand. Every other entry is a path under
    // the test folder, turned into a file URL.
    for (const QString& item : dropped)
        urls.append(item.contains(QLatin1String("://"))
                        ? QUrl(item)
                        : QUrl::fromLocalFile(path(item)));
    QMimeData mime;
    mime.setUrls(urls);
    auto* file_view = control<QWidget>("file_list_view");
    // The drop point is the centre of the file list, mapped into the form's coordinates, because
    // the events are sent to the form itself.
    const QPoint over_files =
        file_view->mapTo(form_.get(), file_view->rect().center());

    // The enter event must be accepted, or a real drag would never reach the drop. Both events are
    // sent and checked in that order.
    QDragEnterEvent enter(over_files, Qt::CopyAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(over_files, Qt::CopyAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    QVERIFY(drop.isAccepted());

    const QString folder_path = folder.isEmpty() ? root_path_ : path(folder);
    QCOMPARE(control<folder_list>("folder_list_view")->path(), folder_path);
    QCOMPARE(control<file_list>("file_list_view")->path(), folder_path);
    QCOMPARE(control<file_list>("file_list_view")->file_name(), selected);
    QCOMPARE(text("input_path_edit")->text(), path(input));
    QCOMPARE(text("std_path_edit")->text(),
             std_report.isEmpty() ? QString() : path(std_report));
}

void window_folder_browser_test::drop_copies_data() {
    QTest::addColumn<int>("possible");
    // modifiers are the keys held during the drag, and proposed is the action Qt proposes for
    // them. taken says whether the window must accept the drop.
    QTest::addColumn<int>("modifiers");  // what the user holds: the proposal
    QTest::addColumn<int>("proposed");
    QTest::addColumn<bool>("taken");
    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("copy proposed")
        << all << int(Qt::NoModifier) << int(Qt::CopyAction) << true;
    QTest::newRow("move proposed, copy possible")
        << all << int(Qt::ShiftModifier) << int(Qt::MoveAction) << true;
    QTest::newRow("link proposed, copy possible")
        << all << int(Qt::ControlModifier | Qt::ShiftModifier)
        << int(Qt::LinkAction) << true;
    // When copying is not among the possible actions, the drop is refused.
    QTest::newRow("move only") << int(Qt::MoveAction) << int(Qt::NoModifier)
                               << int(Qt::MoveAction) << false;
    QTest::newRow("link only") << int(Qt::LinkAction) << int(Qt::NoModifier)
                               << int(Qt::LinkAction) << false;
}

// A drop is taken as a copy or not at all: a move would let the file
// manager delete the input once the window has it.
void window_folder_browser_test::drop_copies() {
    QFETCH(int, possible);
    QFETCH(int, modifiers);
    QFETCH(int, proposed);
    QFETCH(bool, taken);
    file_click(QStringLiteral("night1"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path("sub/s2.txt"))});
    auto* file_view = control<QWidget>("file_list_view");
    const QPoint over_files =
        file_view->mapTo(form_.get(), file_view->rect().center());
    const auto actions = Qt::DropActions(possible);
    const auto held = Qt::KeyboardModifiers(modifiers);

    // The proposal Qt builds from the held keys is compared with the row before sending. This
    // ensures each row really tests the action it names.
    QDragEnterEvent enter(over_files, actions, &mime, Qt::LeftButton, held);
    QCOMPARE(int(enter.proposedAction()), proposed);
    QApplication::sendEvent(form_.get(), &enter);
    QCOMPARE(enter.isAccepted(), taken);
    // A drag move event is sent as well, so that the enter, move and drop all agree on taking or
    // refusing the drop.
    QDragMoveEvent move(over_files, actions, &mime, Qt::LeftButton, held);
    QApplication::sendEvent(form_.get(), &move);
    QCOMPARE(move.isAccepted(), taken);
    QDropEvent drop(over_files, actions, &mime, Qt::LeftButton, held);
    QApplication::sendEvent(form_.get(), &drop);
    QCOMPARE(drop.isAccepted(), taken);
    // When taken, each event's action is set to copy whatever was proposed, so the sender keeps
    // its file.
    if (taken) {
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QCOMPARE(move.dropAction(), Qt::CopyAction);
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
    }
    // A refused drop leaves the earlier choice of night1 in the input box.
    QCOMPARE(text("input_path_edit")->text(),
             path(taken ? "sub/s2.txt" : "night1"));
    // In every row the dropped file remains where it was.
    QVERIFY(QFile::exists(path("sub/s2.txt")));
}

}  // namespace lumdat

// QTEST_MAIN supplies main, creating the application object and running every test slot, with each
// data row in turn.
QTEST_MAIN(lumdat::window_folder_browser_test)
#include "folder_browser_test.moc"
