/*
 * Builds a hidden, word-wrapped, framed label whose text can be selected with the mouse, and later
 * sets its text, showing it only while that text is non-empty.
 */
#include "gui/service_note.h"

namespace zentrix::gui {

QLabel* NewServiceNote(QWidget* parent, const QString& objectName) {
    auto* note = new QLabel(parent);
    note->setObjectName(objectName);
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note->setFrameShape(QFrame::StyledPanel);
    note->setMargin(4);
    note->hide();
    return note;
}

void ShowServiceNote(QLabel* note, const std::string& text) {
    note->setText(QString::fromStdString(text));
    // An empty string hides the note again, so the same call both shows and clears it.
    note->setVisible(!text.empty());
}

}  // namespace zentrix::gui
