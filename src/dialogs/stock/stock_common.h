#pragma once
// Small helpers the stock dialogs share: a lookup combo set to an ID, numbers as the edits show
// them, and the two price markers.

#include "ui/combos.h"

#include <QComboBox>
#include <QString>
#include <cmath>
#include <vector>

namespace bv::stockui {

constexpr double kDisabledPrice = 1000000;
constexpr double kOpenPrice = 1000001;

// Loads the lookup's list when it may, then selects the ID (the wildcard entry when not listed).
inline void SelectID(TAutoCombo& lookup, QComboBox* combo, int id)
{
    if (!lookup.Locked && !lookup.ListLoaded())
        lookup.ForceReload();
    const int index = combo->findData(id);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->count() > 0 && combo->itemData(0).toInt() == 0)
        combo->setCurrentIndex(0);
}

// Up to five decimals, no trailing zeros.
inline QString Number(double x) { return QString::number(std::round(x * 100000.0) / 100000.0, 'g', 15); }
inline QString Money(double x) { return QString::number(x, 'f', 2); }

// "Open" for the open marker and above, "Disabled" for the disabled one, else two decimals.
inline QString PriceText(double price, const QString& prefix = {})
{
    if (price >= kOpenPrice)
        return QStringLiteral("Open");
    if (price == kDisabledPrice)
        return QStringLiteral("Disabled");
    return prefix + Money(price);
}

// "Open", "Disabled", else the text as a number (0 when it is not one).
inline double PriceFromMarkerText(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("Open"))
        return kOpenPrice;
    if (t == QLatin1String("Disabled"))
        return kDisabledPrice;
    return t.toDouble();
}

// The entries of a list not marked removed, in list order: the rows a grid shows.
template <class L, class T>
void NotRemovedRows(const L& list, std::vector<T*>& rows)
{
    rows.clear();
    for (int i = 0; i < list.GetCount(); ++i)
        if (!list.GetItem(i)->IsRemoved())
            rows.push_back(list.GetItem(i));
}

// A tab's working copy written into the item's list, every entry pointed at the item, the list
// marked changed so that the item's save writes it.
template <class L, class S>
void CopyBackToItem(L& to, const L& from, S* stock)
{
    to.Assign(&from);
    to.Stock = stock;
    for (int i = 0; i < to.GetCount(); ++i)
        to.GetItem(i)->Stock = stock;
    to.SetChanged();
}

} // namespace bv::stockui
