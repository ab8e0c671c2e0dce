#include "ui/settings/qt_page_grid.h"

#include <QHBoxLayout>
#include <QLabel>

QLabel* PageGrid::Label(const char* text, QWidget* field) const {
    auto* label = new QLabel(QString::fromUtf8(text), Page);
    label->setBuddy(field);
    return label;
}

void PageGrid::Row(int at, std::initializer_list<QWidget*> widgets) const {
    auto* line = new QHBoxLayout;
    for (QWidget* w : widgets) line->addWidget(w);
    line->addStretch();
    Layout->addLayout(line, at, 1);
}
