#pragma once

#include <QGridLayout>
#include <initializer_list>

class QLabel;
class QWidget;

// An options page laid out as rows: a label in the first column, its field, or a row of
// fields and their labels, in the second.
struct PageGrid {
    explicit PageGrid(QWidget* page) : Page(page), Layout(new QGridLayout(page)) {}

    // A label whose mnemonic gives the focus to `field`.
    QLabel* Label(const char* text, QWidget* field) const;
    // Widgets side by side in the second column of row `at`, the rest of the row left empty.
    void Row(int at, std::initializer_list<QWidget*> widgets) const;

    QWidget* Page;
    QGridLayout* Layout;
};
