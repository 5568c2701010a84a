#pragma once

class QFileDialog;

namespace zentrix::gui {

// Qt's own file dialog made to show its texts whole: in Russian its sizes, types and dates are
// longer than its designed columns. Its detail columns follow their contents, the places list is
// as wide as its names, and it opens large enough for them, inside the screen. A native dialog
// of the desktop is left as it is.
void FitFileDialog(QFileDialog& dialog);

}  // namespace zentrix::gui
