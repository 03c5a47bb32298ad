#include "downloads/suite_entries.h"

#include "objects/sales/customer.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_mini.h"
#include "objects/stock/stock_stub.h"
#include "objects/support/budget.h"
#include "objects/venue/suite.h"
#include "platform/text8.h"

#include <algorithm>
#include <exception>

namespace bv {

namespace {

constexpr qint32 kWastagePrice = 100000000;
constexpr qint32 kNoPrice = 100000100;
constexpr qint32 kDefaultItemPrice = 100000001;
constexpr qint32 kMenuPrice = 65787;

QByteArray Padded(const QByteArray& name)
{
    return name.left(16).leftJustified(16, ' ');
}

TSendPLUData Own(qint32 plu, qint32 category, const QByteArray& name, qint32 price, const QByteArray& codes = {})
{
    TSendPLUData e;
    e.PLU = plu;
    e.UseTableRecord = false;
    e.Category = category;
    e.Name = name;
    e.Prices.fill(price);
    e.Codes = codes;
    e.GetProdStruct(nullptr);
    return e;
}

int OptionNumber(const QHash<int, QString>& options, int number)
{
    return options.value(number).trimmed().toInt();
}

} // namespace

void LoadPLUListFrom(TPLUList& list, const TProductTables& tables, int lowest, bool underscore, bool separatorListed)
{
    for (const ProdStruct& p : tables.Products()) {
        if (p.ID == 0 || p.ID < lowest)
            continue;
        const QByteArray name(p.Name, qsizetype(qstrnlen(p.Name, 16)));
        if (p.ID == 19499 && underscore && name.startsWith('_')) {
            list.push_back(Own(p.ID, p.Category, Padded(name.mid(1)), kNoPrice));
        } else if (p.ID == 19794 && !separatorListed) {
            list.push_back(Own(p.ID, p.Category, Padded(" " + name), kNoPrice));
        } else {
            TSendPLUData e;
            e.PLU = p.ID;
            e.Name = Padded(name);
            list.push_back(std::move(e));
        }
    }
    SortPLUList(list);
}

void AddSpecialPLUEntries(TPLUList& list, const TProductTables* tables, const QHash<int, QString>& options)
{
    try {
        const int a = OptionNumber(options, 72), b = OptionNumber(options, 71);
        if (a != 0 || b != 0) {
            TmgrStockMini items;
            items.Flt()->Saleable = bfFilterYes;
            items.Flt()->FamilyID = a != 0 ? a : b;
            items.Flt()->Family2ID = a != 0 && b != 0 ? b : 0;
            items.Flt()->EitherFamily = a != 0 && b != 0;
            items.Load();
            if (!items.IsLoaded())
                return;
            TmgrStockCategory categories;
            items.ExportCategories(categories);
            for (int i = 0; i < categories.GetCount(); ++i) {
                auto* category = static_cast<TStockCategory*>(categories.GetItem(i));
                const TStockStub* stock = category ? category->GetDefaultStock() : nullptr;
                if (stock && stock->ID != 0 && stock->PLU != 0)
                    list.push_back(Own(stock->PLU, stock->CategoryLogicalID != 0 ? stock->CategoryLogicalID
                                                                                  : category->LogicalID,
                                       Padded(ToWin1252(stock->Description)), kDefaultItemPrice));
            }
            for (int i = 0; i < items.GetCount(); ++i) {
                const TStockMini& item = *items.GetItem(i);
                if (item.PLU == 0)
                    continue;
                TSendPLUData e;
                e.PLU = item.PLU;
                const ProdStruct* p = tables ? tables->Product(quint32(item.PLU)) : nullptr;
                if (p)
                    e.Name = Padded(QByteArray(p->Name, qsizetype(qstrnlen(p->Name, 16))));
                list.push_back(std::move(e));
            }
        }
        TmgrSuite suites;
        suites.Load();
        if (!suites.IsLoaded())
            return;
        for (int i = 0; i < suites.GetCount(); ++i) {
            const TSuite& suite = *suites.GetItem(i);
            const int s = suite.LogicalID;
            if (s == 0 || quint16(19000 - s) == 0 || quint16(17000 - s) == 0)
                continue;
            TSendPLUData entry = Own(19000 - s, 252, "*" + Padded(ToWin1252(suite.Description)), kMenuPrice);
            TmgrCustomer customers;
            customers.Flt()->SuiteID = suite.ID;
            customers.Load();
            if (!customers.IsLoaded())
                return;
            std::vector<const TCustomer*> guests;
            for (int c = 0; c < customers.GetCount(); ++c)
                if (customers.GetItem(c)->LogicalID != 0)
                    guests.push_back(customers.GetItem(c));
            std::stable_sort(guests.begin(), guests.end(), [](const TCustomer* x, const TCustomer* y) {
                return QString::compare(x->Name, y->Name, Qt::CaseInsensitive) < 0;
            });
            std::optional<TSendPLUData> guestList;
            if (!guests.empty()) {
                std::array<quint16, 9> g;
                g.fill(60000);
                size_t k = 0;
                for (; k < guests.size() && k < 7; ++k)
                    g[k] = quint16(18000 - guests[k]->LogicalID);
                g[k] = 17000;
                g[k + 1] = 18000;
                QByteArray numbers;
                for (size_t n = 1; n < g.size(); ++n) {
                    numbers += char(g[n] & 0xFF);
                    numbers += char(g[n] >> 8);
                }
                guestList = Own(17000 - s, 82, numbers, g[0], QByteArray(14, '9'));
                entry = Own(19000 - s, 252, "*" + Padded(ToWin1252(suite.Description)), 17000 - s);
            }
            list.push_back(std::move(entry));
            if (guestList)
                list.push_back(std::move(*guestList));
        }
        TmgrCustomer customers;
        customers.Load();
        if (!customers.IsLoaded())
            return;
        const bool byCode = options.value(3035).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
        bool any = false;
        for (int i = 0; i < customers.GetCount(); ++i) {
            const TCustomer& c = *customers.GetItem(i);
            if (c.LogicalID == 0 || quint16(18000 - c.LogicalID) == 0)
                continue;
            list.push_back(Own(18000 - c.LogicalID, 251, Padded(" " + ToWin1252(byCode ? c.Code : c.Name)),
                               c.Temporary ? -kNoPrice : 0));
            any = true;
        }
        if (any) {
            list.push_back(Own(18000, 0, "]<More Customers", kMenuPrice));
            list.push_back(Own(17000, 0, Padded(" <Next Guest>"), -kNoPrice));
        }
        SortPLUList(list);
    } catch (const std::exception&) {
        // The entries added so far stay; the list is left as it is.
    }
}

bool AddWastageCodeEntries(TPLUList& list)
{
    TmgrWastageCode codes;
    codes.Load();
    if (!codes.IsLoaded())
        return false;
    for (int i = 0; i < codes.GetCount(); ++i) {
        const TWastageCode& w = *codes.GetItem(i);
        list.push_back(Own(19780 - w.LogicalID, 254, Padded(" " + ToWin1252(w.Description)), kWastagePrice));
    }
    return true;
}

std::shared_ptr<const TPLUList> SpecialPLUList(const TProductTables& tables, const QHash<int, QString>& options,
                                               bool separatorListed)
{
    auto list = std::make_shared<TPLUList>();
    LoadPLUListFrom(*list, tables, 19497, true, separatorListed);
    AddSpecialPLUEntries(*list, &tables, options);
    return list;
}

} // namespace bv
