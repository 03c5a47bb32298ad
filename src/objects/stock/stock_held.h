#pragma once
// What an entry of one of a stock item's lists holds of the item: the item itself while the
// list gives it one, else the ID read from the row.

#include "objects/declared.h"

namespace bv {

class TStock;

struct TStockHeld {
    TStock* Stock = nullptr; // not owned
    int StockID = 0;
    // The item's ID when it has one, else the ID read.
    int GetStockID() const;
};

// The entry's "StockID" column. With `keepOwn` a copy keeps the item it already has.
template <class T>
TColumn<T> StockIDColumn(bool keepOwn)
{
    return TColumn<T>{QStringLiteral("StockID"), 0, 'i', [](const T& o) { return QVariant(o.GetStockID()); }, nullptr,
                      [](T& o, const TBASEField& f) { o.StockID = f.AsInteger(); }, [](T& o) { o.StockID = 0; },
                      [keepOwn](T& o, const T& s) {
                          if (!keepOwn || !o.Stock)
                              o.Stock = s.Stock;
                          o.StockID = s.StockID;
                      }};
}

} // namespace bv
