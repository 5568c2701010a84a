#pragma once

#include <QLabel>

#include <string>

namespace zentrix::gui {

// The line a panel of an online service shows above its list: the service is off and how to
// switch it on, or why its last load failed. Hidden while there is nothing to say.
QLabel* NewServiceNote(QWidget* parent, const QString& objectName);
void ShowServiceNote(QLabel* note, const std::string& text);

}  // namespace zentrix::gui
