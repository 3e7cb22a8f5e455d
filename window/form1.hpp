// The main window: input, reference and report settings, file picking, OK.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumdat {

class dir_list;
class drive_list;
class file_list;
class form_values;

// The program's one window. Picking a file in its lists names the input and
// the two reports; OK converts the input with the values in its boxes.
class Form1 : public QWidget {
    Q_OBJECT

public:
    // Builds the window on the current folder, its controls at their start.
    explicit Form1(QWidget* parent = nullptr);

public slots:
    // Centres the window on the whole screen; runs when it is first shown.
    void Form_Load();
    // Makes the comparison star the reference.
    void Option1_Click();
    // Makes the check star the reference.
    void Option2_Click();
    // Converts the input named in the window into the two reports.
    void Command1_Click();
    // Moves the folder list to the chosen volume.
    void Drive1_Change();
    // Shows the files of the folder list's folder.
    void Dir1_Change();
    // Names the input after the clicked file, and the reports after it.
    void File1_Click();

protected:
    // Runs Form_Load the first time the window is shown.
    void showEvent(QShowEvent* event) override;
    // Closes the window, or during a run stops it and closes once it has.
    void closeEvent(QCloseEvent* event) override;

private:
    void file_name_set();
    void failure_show(const QString& message);
    void folder_failure_show(const QString& message);

    QLabel* Label1_;
    QLineEdit* Text1_;
    QRadioButton* Option1_;
    QRadioButton* Option2_;
    QLabel* Label6_;
    QLineEdit* Text6_;
    QLabel* Label5_;
    QLineEdit* Text5_;
    QLabel* Label7_;
    QLineEdit* Text7_;
    QLabel* Label2_;
    QLineEdit* Text2_;
    QLabel* Label3_;
    QLineEdit* Text3_;
    QLabel* Label4_;
    QLineEdit* Text4_;
    file_list* File1_;
    drive_list* Drive1_;
    dir_list* Dir1_;
    QPushButton* Command1_;

    form_values* values_;
    // The folder last shown on each volume, by mount point.
    QHash<QString, QString> last_folders_;
    // Why the starting folder could not be shown, told once the window is up.
    QString start_failure_;
    bool loaded_ = false;
    bool running_ = false;
};

}  // namespace lumdat
