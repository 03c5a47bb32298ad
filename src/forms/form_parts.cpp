#include "forms/form_parts.h"

#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/record_grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::forms {

QWidget* AddPage(TcxPageControl* pages, const char* name, const char* caption)
{
    auto* page = Named(new QWidget, name);
    pages->addTab(page, QString::fromLatin1(caption));
    return page;
}

QHBoxLayout* AddListColumn(QWidget* parent, QBoxLayout* into, int stretch, TcxGrid*& grid, const char* gridName,
                           int minWidth, std::initializer_list<TListButton> buttons)
{
    auto* column = new QVBoxLayout;
    grid = Named(new TcxGrid(parent), gridName);
    grid->setMinimumWidth(minWidth);
    column->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    for (const TListButton& b : buttons) {
        b.Button = Named(new QPushButton(QString::fromLatin1(b.Caption), parent), b.Name);
        b.Button->setAutoDefault(false);
        row->addWidget(b.Button);
    }
    column->addLayout(row);
    into->addLayout(column, stretch);
    return row;
}

TOvcCustomTable1* RecordGrid(QWidget* parent, const char* name, QBoxLayout* into, int stretch)
{
    auto* host = new QWidget(parent);
    auto* box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 0);
    auto* grid = Named(new TOvcCustomTable1(host), name);
    box->addWidget(grid);
    into->addWidget(host, stretch);
    return grid;
}

void RefreshKeepingFocus(TDevExQuantumGridDirector& grid, int row)
{
    if (row < 0)
        row = grid.SelectedIndex();
    grid.RefreshGrid();
    if (row >= 0)
        FocusGridCell(grid, row, true);
}

} // namespace bv::forms
