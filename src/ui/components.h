#pragma once
// Small components of the older layer: two panels, a speed button, and a string grid that
// reports row changes by the record id of each row's first cell.

#include <QFrame>
#include <QTableWidget>
#include <QToolButton>
#include <functional>

class QMenu;

namespace bv {

class TOlrikPanelStatus : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

class TOlriksPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

class TDragDrop : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
};

class TGenericGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TGenericGrid(QWidget* parent = nullptr);

    // (sender, old row, old id, new row, new id); ids of the rows' first cells, 0 without one.
    std::function<void(TGenericGrid& sender, int oldRow, qint32 oldId, int newRow, qint32 newId)> OnRowChange;

    // Column 0's record of a row.
    void SetRowObject(int row, qint32 id, const QString& text);
    qint32 RowId(int row) const;

    // A cell may be selected only in column 2 of a row with a record; moving to another
    // row reports the change. Returns whether it was selected.
    bool grdTillListSelectCell(int column, int row);
    virtual void DoChange(int newRow);

    QMenu* Popup() const { return popup_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QMenu* popup_;
};

} // namespace bv
