// The window's controls, made from control_rows, placed and tab-ordered.
#pragma once

class QWidget;

namespace lumdat {

class folder_browser;

// Makes every control of control_rows in `window` at its place for
// `logical_dpi`: the lists of `browser` (a child of `window`) are placed
// within it, and the browser around them. Chains the controls that take
// the focus in their tab order.
void controls_make(QWidget* window, folder_browser* browser,
                   double logical_dpi);

}  // namespace lumdat
