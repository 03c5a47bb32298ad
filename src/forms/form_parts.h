#pragma once
// Building pieces the forms share: named controls, pages, and a list grid with its buttons.

#include "core/message_box.h"
#include "ui/translate.h"

#include <QString>
#include <initializer_list>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace bv {

class TcxGrid;
class TcxPageControl;
class TDevExQuantumGridDirector;
class TOvcCustomTable1;

namespace forms {

inline QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A page of `pages` named `name`, its tab captioned `caption`.
QWidget* AddPage(TcxPageControl* pages, const char* name, const char* caption);

// One button of a list column: where it goes, its name and its caption.
struct TListButton {
    QPushButton*& Button;
    const char* Name;
    const char* Caption;
};

// A list grid of `parent` with a row of buttons under it, none of them a default button, put
// in `into` as one column with `stretch`. Returns the button row.
QHBoxLayout* AddListColumn(QWidget* parent, QBoxLayout* into, int stretch, TcxGrid*& grid, const char* gridName,
                           int minWidth, std::initializer_list<TListButton> buttons);

// A record grid alone in a host of `parent` whose box layout also takes the grid's filter and
// button panels; the host goes into `into` with `stretch`.
TOvcCustomTable1* RecordGrid(QWidget* parent, const char* name, QBoxLayout* into, int stretch = 1);

// Refreshes a grid (which resets its model) and puts the focus back on list row `row`
// (-1: the row that had it).
void RefreshKeepingFocus(TDevExQuantumGridDirector& grid, int row = -1);

} // namespace forms
} // namespace bv
