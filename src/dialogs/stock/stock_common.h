#pragma once
// Small helpers the stock dialogs share: a lookup combo set to an ID, numbers as the edits show
// them, and the two price markers.

#include "dialogs/dialog_pattern.h"
#include "ui/combos.h"
#include "ui/grid_director.h"
#include "ui/tab_director.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QString>
#include <cmath>
#include <optional>
#include <vector>

namespace bv::stockui {

// How the item's grid pages open: the form made (named and captioned when asked), no filter
// panel, the footer shown or hidden when asked, no reload; then, with ShowStockPage, the
// columns and the layout kept under the page's key.
template <class F>
void OpenStockPage(TddBASEDevExQuantumGridTab& tab, F*& form, std::optional<bool> footer, const QString& name = {},
                   const QString& caption = {})
{
    tab.CreateForm(form);
    if (!name.isEmpty())
        form->setObjectName(name);
    if (!caption.isEmpty())
        form->pgcPageControl->setTabText(0, caption);
    tab.InitializeForm(form, false);
    tab.ExecuteFilterVisible(false);
    if (footer)
        tab.ExecuteFooterVisible(*footer);
    tab.DisableReload();
}
inline void ShowStockPage(TddBASEDevExQuantumGridTab& tab, const QString& key)
{
    tab.SetupReportView();
    tab.InitializeFormState(DialogKey(QStringLiteral("Welcarn"), key));
    tab.ActivateFormState();
}

// A price grid's first columns: the level, and its price, which also takes "Disabled" and "Open".
inline void AddPriceLevelColumns(TDevExQuantumGridDirector& grid, const QString& level, int levelWidth, const QString& price,
                                 int priceWidth)
{
    grid.SetOptionGrouping(false);
    grid.SetOptionFooter(false);
    grid.AddField(level, QStringLiteral("Price Level"), levelWidth);
    grid.AddFieldCombo(price, QStringLiteral("Price"), priceWidth, QString(), {QStringLiteral("Disabled"), QStringLiteral("Open")}, false);
}

// The supplier tax choice as a row of radios named `prefix` + "Inclusive", "Exclusive", "Exempt".
inline QHBoxLayout* SupplierTaxRadios(QWidget* parent, const QString& prefix, QRadioButton*& inclusive, QRadioButton*& exclusive,
                                      QRadioButton*& exempt)
{
    auto* row = new QHBoxLayout;
    for (auto [radio, text] : {std::pair{&inclusive, QStringLiteral("Inclusive")}, std::pair{&exclusive, QStringLiteral("Exclusive")},
                               std::pair{&exempt, QStringLiteral("Exempt")}}) {
        *radio = new QRadioButton(text, parent);
        (*radio)->setObjectName(prefix + text);
        row->addWidget(*radio);
    }
    return row;
}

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
