// The main window's test fixture: a fresh window in a fresh folder for
// every test, driven through its controls as a user would, and the helpers
// the window's tests share.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "window/main_window.hpp"

namespace lumdat {

// The two example input lines.
inline const QByteArray line_two_decimals =
    "23/07/04 02:14:50 030        -8.12       -9.10     -10.23";
inline const QByteArray line_three_decimals =
    "01/03/04 01:00:00 060        -8.123      -9.100      -10.234";
inline const QByteArray example_input =
    line_two_decimals + "\r\n" + line_three_decimals + "\r\n";

// Pairs of example lines in an input long enough that a run is still going
// when the test acts on it: 3 million lines, well over a second here.
inline constexpr int long_input_pairs = 1'500'000;
// How long a test waits for a run on the long input to end.
inline constexpr int long_run_timeout_ms = 120'000;

// What a message box showed.
struct box_seen {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;  // left to right
    QString default_button;
};

// Closes every message box that comes up, by the button captioned `answer`
// where it has one, else by its OK button, else as Esc would; notes what it
// showed. Polls, since a modal box holds the caller inside its exec().
class box_closer : public QObject {
public:
    explicit box_closer(QString answer = {}) : answer_(std::move(answer)) {
        connect(&timer_, &QTimer::timeout, this, &box_closer::poll);
        timer_.start(10);
    }

    QList<box_seen> seen;

private:
    void poll() {
        auto* box =
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        std::sort(buttons.begin(), buttons.end(),
                  [](const QPushButton* a, const QPushButton* b) {
                      return a->x() < b->x();
                  });
        box_seen shown{box->windowTitle(), box->text(), box->icon(), {}, {}};
        QAbstractButton* chosen = box->button(QMessageBox::Ok);
        for (QPushButton* button : buttons) {
            const QString caption = button->text().remove(QLatin1Char('&'));
            shown.buttons.append(caption);
            if (button->isDefault()) shown.default_button = caption;
            if (caption == answer_) chosen = button;
        }
        seen.append(shown);
        if (chosen)
            chosen->click();
        else
            box->reject();
    }

    QString answer_;
    QTimer timer_;
};

// The run's temporaries left in `folder`.
QStringList temporaries_find(const QString& folder);

// The number of unnamed files this process has open in `folder`: a run's
// reports until they land.
int unnamed_files_count(const QString& folder);

// The texts a list widget shows, top to bottom.
QStringList list_texts(const QListWidget* list);

// A fresh main window in a fresh folder for every test: lumdat.txt,
// night1, a.b.txt, .hidden and B.dat, the folders sub (s1.txt, s2.txt),
// obs.04 (night1) and .cache, as the current folder.
class window_fixture : public QObject {
    Q_OBJECT

protected slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    // Returns the window's control named `name`, or null.
    template <typename Control>
    Control* control(const char* name) const {
        return form_->findChild<Control*>(QString::fromLatin1(name));
    }
    // Returns the box named `name`.
    QLineEdit* text(const char* name) const { return control<QLineEdit>(name); }
    // Returns the absolute path of `relative` in the test's folder.
    QString path(const QString& relative) const;
    // Clicks the file `name` in the file list.
    void file_click(const QString& name);
    // Opens the folder list's entry for `folder`, by Enter or a double click.
    void folder_open(const QString& folder, bool by_key);
    // Replaces the text of the box `name` by `typed`, key by key.
    void text_type(const char* name, const QString& typed);
    // Presses OK and waits until the run's message has been shown.
    void ok_press_and_wait(box_closer& closer, int timeout_ms = 10'000);
    // Writes the long input `name` and shows it in the file list.
    void long_input_write(const QString& name);
    // Returns `message` with %1 replaced by the test's folder and %2 by what
    // the core says of bad.txt.
    QString message_expand(const QString& message) const;

    QString start_folder_;
    std::unique_ptr<QTemporaryDir> root_;
    QString root_path_;
    std::unique_ptr<main_window> form_;
};

}  // namespace lumdat
