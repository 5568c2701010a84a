/*
 * Shows a frameless progress dialog with a caption, a bar from 0 to the given maximum and, when
 * asked for, a stop button that only emits stopRequested. It centres itself on the primary screen,
 * and Update changes the caption and bar.
 */
#include "gui/progress_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zentrix::gui {

TFormProgress::TFormProgress(QWidget* parent, const QString& text, int maximum, bool withStop)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName("FormProgress");
    // With a stop button the work runs on while events go through: the rest of the window
    // takes no input meanwhile.
    setModal(withStop);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(text, this);
    label_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    // A negative maximum becomes 0; a 0 to 0 range makes Qt show a busy bar instead of a fill.
    bar_->setRange(0, std::max(0, maximum));
    bar_->setValue(0);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    if (withStop) {
        auto* stop = new QPushButton("Отмена", this);
        stop->setToolTip("Прервать операцию");
        connect(stop, &QPushButton::clicked, this, &TFormProgress::stopRequested);
        layout->addWidget(stop, 0, Qt::AlignHCenter);
    }
    resize(420, withStop ? 105 : 74);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormProgress::Update(const QString& text, int position) {
    label_->setText(text);
    // Positions past the maximum are clamped: with maximum 100, position 130 shows 100. raise
    // keeps it above other windows during long work.
    bar_->setValue(std::min(position, bar_->maximum()));
    raise();
}

}  // namespace zentrix::gui
