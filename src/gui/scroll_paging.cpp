#include "gui/scroll_paging.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <memory>

namespace zentrix::gui {

void LoadMoreAtScrollEnd(QAbstractItemView* list, std::function<void()> more) {
    QScrollBar* bar = list->verticalScrollBar();
    auto atEnd = [bar] { return bar->value() >= bar->maximum() - bar->pageStep(); };
    QObject::connect(bar, &QScrollBar::valueChanged, list, [atEnd, more](int value) {
        if (value > 0 && atEnd()) more();
    });
    // A list that ends in sight after its rows changed (shorter than the view, or left scrolled
    // to its end) cannot be scrolled further: it asks once the change is over.
    QObject::connect(bar, &QScrollBar::rangeChanged, list, [list, atEnd, more] {
        QTimer::singleShot(0, list, [atEnd, more] {
            if (atEnd()) more();
        });
    });
}

QLineEdit* NewCatalogSearch(QWidget* parent, const char* objectName,
                            std::function<void(const std::string&)> search) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setPlaceholderText("Поиск по названию и автору");
    box->setToolTip("Показать только записи, в названии или авторе которых есть этот текст");
    box->setStatusTip(box->toolTip());
    box->setClearButtonEnabled(true);
    box->setMaxLength(100);
    box->setMinimumWidth(180);
    auto last = std::make_shared<QString>();
    // Enter and the loss of focus both finish an edit; the same text is not searched for twice.
    auto run = [box, last, search] {
        const QString text = box->text().trimmed();
        if (text == *last) return;
        *last = text;
        search(text.toStdString());
    };
    QObject::connect(box, &QLineEdit::editingFinished, box, run);
    // An emptied box (its clear button included) lists everything at once.
    QObject::connect(box, &QLineEdit::textChanged, box, [run](const QString& text) {
        if (text.isEmpty()) run();
    });
    return box;
}

}  // namespace zentrix::gui
