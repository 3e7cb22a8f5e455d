// The main window's test fixture and the helpers the window's tests share.
#include "window_fixture.hpp"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <unistd.h>

#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "qt_files.hpp"
#include "support/proc_fds.hpp"
#include "window/file_list.hpp"
#include "window/folder_browser.hpp"
#include "window/folder_list.hpp"

namespace lumdat {

using test::file_read;
using test::file_write;

// Lists the files in `folder` whose names match ".*.tmp-*"; the Hidden flag is needed because such
// names begin with a dot.
QStringList temporaries_find(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.tmp-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// Counts the unnamed files that this test process itself holds in `folder`, found through its own
// pid rather than a child's.
int unnamed_files_count(const QString& folder) {
    return test::unnamed_files_count(::getpid(), QFile::encodeName(folder).toStdString());
}

// Returns the item texts in list order, from row 0 to the last row.
QStringList list_texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts.append(list->item(i)->text());
    return texts;
}

// Keeps the folder that was current at start, so that cleanup can go back to it after each test.
void window_fixture::initTestCase() { start_folder_ = QDir::currentPath(); }

void window_fixture::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    // The canonical path resolves symlinks, so path() builds resolved paths.
    root_path_ = QFileInfo(root_->path()).canonicalFilePath();
    const QDir root(root_path_);
    // A mix of names: a hidden file, a name with two dots, one with no extension and one in
    // capitals, plus a hidden folder and a dotted one.
    QVERIFY(file_write(path("lumdat.txt"), example_input));
    for (const char* name : {"night1", "a.b.txt", ".hidden", "B.dat"})
        QVERIFY(file_write(path(QString::fromLatin1(name)), example_input));
    for (const char* name : {"sub", "obs.04", ".cache"})
        QVERIFY(root.mkdir(QString::fromLatin1(name)));
    for (const char* name : {"sub/s1.txt", "sub/s2.txt", "obs.04/night1"})
        QVERIFY(file_write(path(QString::fromLatin1(name)), example_input));
    // This is made current before the window is built below.
    QVERIFY(QDir::setCurrent(root_path_));

    form_ = std::make_unique<main_window>();
    form_->show();
    form_->activateWindow();
    // Waits until the window is active, so that the key and mouse clicks of the tests reach it.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// The order matters: the window goes first, then the process leaves the folder, and only then is
// the temporary folder removed.
void window_fixture::cleanup() {
    form_.reset();
    QDir::setCurrent(start_folder_);
    root_.reset();
}

QString window_fixture::path(const QString& relative) const {
    return root_path_ + QLatin1Char('/') + relative;
}

void window_fixture::file_click(const QString& name) {
    // Exactly one exact match is required; scrolling first makes sure the item's rectangle is on
    // screen before its centre is clicked.
    auto* files = control<file_list>("file_list_view");
    const QList<QListWidgetItem*> found =
        files->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable("no file " + name + " listed"));
    files->scrollToItem(found.first());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(found.first()).center());
}

void window_fixture::folder_open(const QString& folder, bool by_key) {
    auto* folders = control<folder_list>("folder_list_view");
    QListWidgetItem* entry = nullptr;
    // Entries are matched by their path_role data, not by their shown text; if several match, the
    // last one is used.
    for (int i = 0; i < folders->count(); ++i)
        if (folders->item(i)->data(folder_list::path_role).toString() == folder)
            entry = folders->item(i);
    QVERIFY2(entry, qPrintable("no entry for " + folder));
    folders->scrollToItem(entry);
    if (by_key) {
        folders->setFocus();
        folders->setCurrentItem(entry);
        QTest::keyClick(folders, Qt::Key_Return);
    } else {
        // As a mouse sends it: a click, then the second press as a double
        // click (QTest's double click alone is no press).
        const QPoint centre = folders->visualItemRect(entry).center();
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(folders->viewport(), Qt::LeftButton, {}, centre);
    }
}

void window_fixture::text_type(const char* name, const QString& typed) {
    QLineEdit* edit = text(name);
    edit->setFocus();
    // Select all and then Backspace clears the field; the final compare fails if the edit changed
    // or refused any typed character.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
}

void window_fixture::ok_press_and_wait(box_closer& closer, int timeout_ms) {
    // The count of boxes seen before the click lets the wait below notice only a new box; after
    // that, the run also has to have stopped.
    const qsizetype before = closer.seen.size();
    QTest::mouseClick(control<QPushButton>("ok_button"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(closer.seen.size() > before, timeout_ms);
    QTRY_VERIFY(!form_->is_running());
}

void window_fixture::long_input_write(const QString& name) {
    QVERIFY(file_write(path(name), example_input.repeated(long_input_pairs)));
    // The refresh must return an empty result, so the long input is listed before a test uses it.
    QVERIFY(control<folder_browser>("folder_browser")->refresh().isEmpty());
}

// Returns `message` with %1 replaced by the test's folder and %2 by what
// the core says of bad.txt: the window shows the core's words with the path
// and line it names.
QString window_fixture::message_expand(const QString& message) const {
    if (!message.contains(QLatin1String("%2")))
        return message.contains(QLatin1String("%1")) ? message.arg(root_path_)
                                                     : message;
    // The core writes into a folder of its own, so no bad.std or bad.vst is left in the test's
    // root.
    const QTemporaryDir elsewhere;
    run_request request;
    request.input_path = path("bad.txt").toStdString();
    request.std_path = elsewhere.filePath("bad.std").toStdString();
    request.vsnet_path = elsewhere.filePath("bad.vst").toStdString();
    try {
        conversion_run(request);
    } catch (const conversion_error& error) {
        if (error.line() == 2)
            return message.arg(root_path_,
                               QString::fromStdString(error.detail()));
    }
    return QStringLiteral("(the core converts bad.txt, or fails elsewhere)");
}

}  // namespace lumdat
