// The window's layout in twips, twips to pixels, and the centred position.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lumdat {

// What a control is, which says how the window makes it.
enum class control_kind {
    label,        // a caption
    edit,         // a box to type in
    path_edit,    // a box to type a path in, its end in view
    report_box,   // a path shown, not typed: selectable, read-only
    option,       // one of the two reference stars
    button,       // OK
    drive_list,   // the folder browser's lists
    folder_list,
    file_list,
};

// One control of the window: its object name, kind, caption or starting
// text, place (left, top, width, height) in twips, and place in the tab
// order, the lowest first (captions have one too, and take no focus).
struct control_row {
    const char* name;
    control_kind kind;
    const char* text;
    QRect twips;
    int tab;
};

// The size of the window's inside, in twips.
inline constexpr QSize window_twips{4815, 6105};

// The height of the window's font in twips: every caption fits its box.
inline constexpr int font_twips = 150;

// Every control of the window, in the order they are made: one made later
// lies above one made earlier where they overlap.
// clang-format off
inline constexpr control_row control_rows[] = {
    {"reference_magnitude_label", control_kind::label, "comp. or check star mag.", {120, 240, 2055, 255}, 3},
    {"reference_magnitude_edit", control_kind::edit, "10.0", {2280, 240, 1095, 270}, 2},
    {"comparison_button", control_kind::option, "comp. star", {3600, 240, 1455, 255}, 0},
    {"check_button", control_kind::option, "check star", {3600, 480, 1335, 375}, 1},
    {"star_name_label", control_kind::label, "star name", {120, 600, 975, 255}, 17},
    {"star_name_edit", control_kind::edit, "CASRZ", {1080, 600, 2295, 270}, 16},
    {"observer_label", control_kind::label, "obs. code", {120, 960, 855, 255}, 15},
    {"observer_edit", control_kind::edit, "Abc", {1080, 960, 975, 270}, 14},
    {"colour_label", control_kind::label, "color", {2520, 960, 615, 255}, 18},
    {"colour_edit", control_kind::edit, "Rc", {3120, 960, 975, 270}, 19},
    {"input_path_label", control_kind::label, "input file", {120, 1440, 975, 255}, 9},
    {"input_path_edit", control_kind::path_edit, "lumdat.txt", {120, 1680, 4575, 270}, 7},
    {"std_path_label", control_kind::label, "output file (std format)", {120, 2040, 2535, 255}, 10},
    {"std_path_edit", control_kind::report_box, "", {120, 2280, 4575, 270}, 8},
    {"vsnet_path_label", control_kind::label, "output file (vsnet format)", {120, 2640, 2175, 255}, 11},
    {"vsnet_path_edit", control_kind::report_box, "", {120, 2880, 4575, 270}, 12},
    {"file_list_view", control_kind::file_list, "", {120, 3240, 2295, 2790}, 6},
    {"drive_list_view", control_kind::drive_list, "", {2520, 3240, 2175, 300}, 4},
    {"folder_list_view", control_kind::folder_list, "", {2520, 3600, 2175, 1980}, 5},
    {"ok_button", control_kind::button, "OK", {2880, 5640, 1455, 375}, 13},
};
// clang-format on

// Returns `twips` in pixels: 15 twips to the pixel at 96 dpi, scaled by
// `logical_dpi` / 96 and rounded to the nearest pixel.
int twips_scale(int twips, double logical_dpi);

// Returns the rectangle `twips` (left, top, width, height) in pixels.
QRect twips_rect_scale(const QRect& twips, double logical_dpi);

// Returns the top left corner that centres a window of outer size `frame` on
// `screen`, worked out in single precision and rounded to the nearest pixel;
// a window larger than the screen gets a negative corner.
QPoint window_origin_centre(const QRect& screen, const QSize& frame);

}  // namespace lumdat
