#include "objects/stock/stock_mini.h"

#include "objects/stock/stock_category.h"
#include "objects/stock/stock_declared.h"
#include "objects/stock/stock_stock_family.h"
#include "objects/stock/stock_list.h"
#include "objects/venue/location_links.h"
#include "platform/exception.h"

namespace bv {

namespace {

bool InFamily(const TStockMini& m, int familyID)
{
    return const_cast<TStockMini&>(m).CreateFamilies().ObjectByFamilyID(familyID) != nullptr;
}

QString PriceColumn(int level) { return QStringLiteral("PriceLevel%1").arg(level, 2, 10, QLatin1Char('0')); }

} // namespace

// ---- Mapper

QString TStockMiniDB::TableName() const
{
    const bool categories = VenueTableExists(QStringLiteral("tblCategory"));
    QStringList columns{QStringLiteral("S.ID"), QStringLiteral("S.Code"), QStringLiteral("S.ShortDescription"),
                        QStringLiteral("S.Description"), QStringLiteral("S.PLU"), QStringLiteral("S.Barcode"),
                        QStringLiteral("S.CategoryID"), QStringLiteral("S.StockType"), QStringLiteral("S.StringPLU"),
                        QStringLiteral("S.Base"), QStringLiteral("S.Saleable"), QStringLiteral("S.IsDeleted"),
                        categories ? QStringLiteral("SC.LogicalID as CategoryLogicalID") : QStringLiteral("0 as CategoryLogicalID")};
    QString joins = categories ? QStringLiteral(" LEFT JOIN tblCategory SC ON (S.CategoryID = SC.ID)") : QString();
    for (int n = 1; n <= TStockMini::LevelCount; ++n) {
        const QString sp = QStringLiteral("SP%1").arg(n);
        columns << QStringLiteral("COALESCE(%1.Price, 1000000) as %2").arg(sp, PriceColumn(n));
        joins += QStringLiteral(" left outer join tblStockPriceLevel %1 on ( (%1.StockID = S.ID) and (%1.PriceLevelID = %2) )").arg(sp).arg(n);
    }
    return QStringLiteral("( select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from tblStock S") + joins
        + QStringLiteral(" ) S");
}

void TStockMiniDB::SetSelectFieldStrings(QStringList& f) const
{
    TDeclaredDB::SetSelectFieldStrings(f);
    for (int n = 1; n <= TStockMini::LevelCount; ++n)
        f << PriceColumn(n);
}

void TStockMiniDB::LoadObject(const TBASEQuery& q)
{
    try {
        TDeclaredDB::LoadObject(q);
        if (TStockMini* m = Owner()) {
            m->Prices.clear();
            for (int n = 1; n <= TStockMini::LevelCount; ++n)
                m->Prices.push_back(q.FieldByName(PriceColumn(n)).AsFloat());
        }
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Error loading StockMini ") + QString::fromUtf8(e.what()));
    }
}

// ---- The row

const TDeclaration<TStockMini>& TStockMini::Declaration()
{
    using T = TStockMini;
    static const auto d = [] {
        TDeclaration<T> d("tblStock");
        d.LogicalDelete = true;
        d.Text("Code", &T::Code)
            .Text("ShortDescription", &T::ShortDescription)
            .Text("Description", &T::Description)
            .Integer("PLU", &T::PLU)
            .Text("Barcode", &T::Barcode)
            .Integer("CategoryID", &T::CategoryID)
            .Enum<TStockType, QString>("StockType", &T::StockType, ReturnStockTypeAsChar,
                                       [](const TBASEField& f) { return ReturnCharAsStockType(f.AsString().trimmed()); },
                                       stSupplied)
            .Boolean("StringPLU", &T::StringPLU)
            .Boolean("Base", &T::Base)
            .Boolean("Saleable", &T::Saleable)
            .Boolean("IsDeleted", &T::IsDeleted)
            .Integer("CategoryLogicalID", &T::CategoryLogicalID);
        for (auto& c : d.Columns)
            c.Flags |= cfSelectOnly;
        return d;
    }();
    return d;
}

TStockMini::TStockMini() = default;
TStockMini::~TStockMini() = default;

void TStockMini::Clear()
{
    TDeclaredObject::Clear();
    Prices.clear();
    if (Families)
        Families->Clear();
}

void TStockMini::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    auto* o = dynamic_cast<const TStockMini*>(source);
    if (!o || o == this)
        return;
    Prices = o->Prices;
    if (o->Families)
        CreateFamilies().Assign(o->Families.get());
}

TmgrStockStockFamily& TStockMini::CreateFamilies()
{
    if (!Families) {
        Families = std::make_unique<TmgrStockStockFamily>();
        Families->Flt()->StockID = ID;
        if (ID != 0)
            Families->Load();
    }
    return *Families;
}

bool TmgrStockMini::ExportCategories(TmgrStockCategory& categories) const
{
    QStringList logicalIDs;
    for (int i = 0; i < GetCount(); ++i)
        logicalIDs << QString::number(GetItem(i)->CategoryLogicalID);
    categories.Clear();
    categories.Flt()->LogicalIDs = logicalIDs.join(QLatin1Char(','));
    categories.Reload();
    return true;
}

double TStockMini::PriceByPriceLevelID(int levelID) const
{
    return levelID >= 1 && levelID <= int(Prices.size()) ? Prices[levelID - 1] : 0;
}

QString TStockMini::GetPriceListAsString() const
{
    QStringList prices;
    for (int n = 1; n <= LevelCount; ++n)
        prices << QString::number(PriceByPriceLevelID(n), 'f', 2);
    return prices.join(QLatin1Char(','));
}

void TStockMini::SetPriceListAsString(const QString& text)
{
    Prices.clear();
    for (const QString& value : text.split(QLatin1Char(',')).mid(0, LevelCount))
        Prices.push_back(value.trimmed().toDouble());
}

// ---- Filter

const TFilterDeclaration<TfltStockMini, TStockMini>& TfltStockMini::Criteria()
{
    using F = TfltStockMini;
    using T = TStockMini;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        auto typeIs = [](TBooleanFilter c, const T& o, const char* letter) {
            return TObjectFilter::MatchBoolean(c, o.GetStockTypeAsChar() == QLatin1String(letter));
        };
        auto typeSql = [](TBooleanFilter c) {
            return c == bfFilterYes ? QStringLiteral("( S.StockType = ? )") : QStringLiteral("( S.StockType <> ? )");
        };
        const QString family = QStringLiteral("( S.ID in ( select StockID from tblStockFamilyItem where FamilyID = ? ) )");
        d.IDList("S.ID", &F::IDs, [](const T& m) { return m.ID; })
            .IDList("S.PLU", &F::PLUs, [](const T& m) { return m.PLU; })
            .Add({[](const F& f) { return f.Saleable == bfFilterYes; }, [](const F&, BoSql& s) { s.Add(QStringLiteral("  ( S.Saleable = 'Y' )")); },
                  [](const F&, const T& m) { return m.Saleable; }})
            .Add({[](const F& f) { return f.PLUExists == bfFilterYes; },
                  [](const F&, BoSql& s) { s.Add(QStringLiteral("  ( COALESCE( S.PLU, 0 ) <> 0 )")); },
                  [](const F&, const T& m) { return m.PLU != 0; }})
            .Add({[](const F& f) { return !f.IncludeDeleted; }, [](const F&, BoSql& s) { s.Add(QStringLiteral("  COALESCE(S.IsDeleted, 'N') = 'N'")); },
                  [](const F&, const T& m) { return !m.IsDeleted; }})
            .Bound("S.PLU", "<=", &F::MaxPLU, [](const T& m) { return m.PLU; })
            .Add({[](const F& f) { return !f.NotIDs.trimmed().isEmpty(); },
                  [](const F& f, BoSql& s) { NotInIDListCondition(s, QStringLiteral("S.ID"), f.NotIDs); },
                  [](const F& f, const T& m) { return ParseIDList(f.NotIDs).isEmpty() || !IDInIDList(m.ID, f.NotIDs); }})
            .Equal("S.CategoryID", &F::CategoryID, [](const T& m) { return m.CategoryID; })
            .Add({[](const F& f) { return f.EitherFamily && f.FamilyID != 0 && f.Family2ID != 0; },
                  [family](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( ") + family + QStringLiteral(" OR ") + family + QStringLiteral(" )"))
                          .Bind(f.FamilyID)
                          .Bind(f.Family2ID);
                  },
                  [](const F& f, const T& m) { return InFamily(m, f.FamilyID) || InFamily(m, f.Family2ID); }});
        for (int F::*m : {&F::FamilyID, &F::Family2ID})
            d.Add({[m](const F& f) { return f.*m != 0 && !(f.EitherFamily && f.FamilyID != 0 && f.Family2ID != 0); },
                   [m, family](const F& f, BoSql& s) { s.Add(QStringLiteral("  ") + family, f.*m); },
                   [m](const F& f, const T& o) { return InFamily(o, f.*m); }});
        d.Add({[](const F& f) { return f.TypeGeneric != bfUnfiltered; },
               [typeSql](const F& f, BoSql& s) { s.Add(QStringLiteral("  ") + typeSql(f.TypeGeneric), QStringLiteral("G")); },
               [typeIs](const F& f, const T& m) { return typeIs(f.TypeGeneric, m, "G"); }})
            // Supplied and recipe: both set, an item of either passes; one set, that one must hold.
            .Add({[](const F& f) { return f.TypeSupplied != bfUnfiltered || f.TypeRecipe != bfUnfiltered; },
                  [typeSql](const F& f, BoSql& s) {
                      if (f.TypeSupplied != bfUnfiltered && f.TypeRecipe != bfUnfiltered)
                          s.Add(QStringLiteral("  (") + typeSql(f.TypeSupplied) + QStringLiteral(" OR ") + typeSql(f.TypeRecipe)
                                    + QStringLiteral(")"))
                              .Bind(QStringLiteral("S"))
                              .Bind(QStringLiteral("R"));
                      else if (f.TypeSupplied != bfUnfiltered)
                          s.Add(QStringLiteral("  ") + typeSql(f.TypeSupplied), QStringLiteral("S"));
                      else
                          s.Add(QStringLiteral("  ") + typeSql(f.TypeRecipe), QStringLiteral("R"));
                  },
                  [typeIs](const F& f, const T& m) {
                      const bool supplied = f.TypeSupplied != bfUnfiltered && typeIs(f.TypeSupplied, m, "S");
                      const bool recipe = f.TypeRecipe != bfUnfiltered && typeIs(f.TypeRecipe, m, "R");
                      if (f.TypeSupplied != bfUnfiltered && f.TypeRecipe != bfUnfiltered)
                          return supplied || recipe;
                      return f.TypeSupplied != bfUnfiltered ? supplied : recipe;
                  }})
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( (COALESCE(S.CategoryID, 0) = 0) or (S.") + OrganizationCategoriesSQL() + QStringLiteral(") ) "),
                            f.OrganizationID);
                  },
                  [](const F& f, const T& m) { return m.CategoryID == 0 || StockOrganizationID(m.CategoryID) == f.OrganizationID; }});
        return d;
    }();
    return d;
}

// ---- List

void TmgrStockMini::SortByDescription() { SortItemsByDescription<TStockMini>(items_); }

} // namespace bv
