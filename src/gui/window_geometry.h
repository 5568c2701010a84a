#pragma once

#include <string>
#include <vector>

#include "app/window_placement.h"

class QRect;
class QWidget;

namespace zentrix {
class TIniFile;
class TSessionCore;
}  // namespace zentrix

namespace zentrix::gui {

// The screen a window is on (size and pixel density), as placements are stored per screen.
TScreenInfo CurrentScreen(const QWidget* window);
// The usable areas of the screens, the primary one first.
std::vector<TScreenRect> AvailableScreens();

// The area a window opening over `parent` (or on the primary screen) may take with its frame:
// the screen's available geometry less the frame the window manager adds.
QRect AvailableArea(const QWidget* parent);
// A dialog about to open made to lie inside AvailableArea with its frame: no larger than it,
// centred on its parent unless placed already, and moved inside. Its layout must let it shrink
// to that size (a scroll area or a stretchable view takes what is missing).
void FitIntoScreen(QWidget* dialog);

// A window's stored placement, fitted to the screens, its frame included; without one it keeps
// its designed size, centred on the primary screen, or with `fillSmallScreen` takes the whole
// available area when that size does not fit (the main window on a small screen).
void RestorePlacement(QWidget* window, const TIniFile& ini, const std::string& section,
                      bool fillSmallScreen = false);
void StorePlacement(const QWidget* window, TIniFile& ini, const std::string& section);
// A closing window's placement stored and the settings saved; a failed save is shown, never
// thrown, so the window still closes.
void SavePlacementOnClose(const QWidget* window, TSessionCore& core, const std::string& section);

}  // namespace zentrix::gui
