#pragma once
// What the stock item, its stub and its mini row declare alike: unit-type letters, the stock-type
// criteria of their filters, the organisation's categories.

#include "objects/declared.h"
#include "objects/stock/stock_unit_type.h"

#include <algorithm>

namespace bv {

// Categories of the groups of one organisation (bound: the organisation's ID).
inline const QString& OrganizationCategoriesSQL()
{
    static const QString s = QStringLiteral(
        "CategoryID in (select ID from tblCategory where GroupID in (select ID from tblGroup where OrganizationID = ? ) )");
    return s;
}

// A unit type stored as one letter. For the data-input type an empty text or "D" reads as base.
template <class T>
TColumn<T> StockUnitTypeColumn(const QString& name, TEnumStockUnitType T::*m, bool defaultIsBase)
{
    return TColumn<T>{name, 0, 'e', [m](const T& o) { return QVariant(StockUnitTypeAsChar(o.*m)); }, nullptr,
                      [m, defaultIsBase](T& o, const TBASEField& f) {
                          const QString v = f.AsString().trimmed().toUpper();
                          o.*m = defaultIsBase && (v.isEmpty() || v == QLatin1String("D")) ? suBase : StockUnitTypeFromChar(v);
                      },
                      [m](T& o) { o.*m = suBase; }, [m](T& o, const T& s) { o.*m = s.*m; }};
}

// The type criteria of a stock filter F over objects T (with GetStockTypeAsChar), on `column`:
// with EitherType an object of any set type of the four passes, without it every set one must
// hold; then generic and retail, each on its own. SQL and memory agree.
template <class F, class T>
void DeclareStockTypeCriteria(TFilterDeclaration<F, T>& d, const QString& column)
{
    using Member = TBooleanFilter F::*;
    static const std::pair<Member, const char*> four[] = {
        {&F::TypeSupplied, "S"}, {&F::TypeRecipe, "R"}, {&F::TypeOther, "O"}, {&F::TypeCoupon, "C"}};
    auto condition = [column](TBooleanFilter c) { return column + (c == bfFilterYes ? QStringLiteral(" = ?") : QStringLiteral(" <> ?")); };
    auto setTypes = [](const F& f) {
        std::vector<std::pair<TBooleanFilter, QString>> types;
        for (const auto& [m, letter] : four)
            if (f.*m != bfUnfiltered)
                types.emplace_back(f.*m, QLatin1String(letter));
        return types;
    };
    auto single = [condition](Member m, const char* letter, bool underEither) {
        return TCriterion<F, T>{[m, underEither](const F& f) { return f.*m != bfUnfiltered && !(underEither && f.EitherType); },
                                [m, letter, condition](const F& f, BoSql& s) {
                                    s.Add(QStringLiteral("  ( ") + condition(f.*m) + QStringLiteral(" )"), QLatin1String(letter));
                                },
                                [m, letter](const F& f, const T& o) {
                                    return TObjectFilter::MatchBoolean(f.*m, o.GetStockTypeAsChar() == QLatin1String(letter));
                                }};
    };
    d.Add({[setTypes](const F& f) { return f.EitherType && !setTypes(f).empty(); },
           [setTypes, condition](const F& f, BoSql& s) {
               QStringList parts;
               QVariantList letters;
               for (const auto& [c, letter] : setTypes(f)) {
                   parts << QStringLiteral("( ") + condition(c) + QStringLiteral(" )");
                   letters << letter;
               }
               s.Add(QStringLiteral("  (") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")"));
               for (const auto& l : letters)
                   s.Bind(l);
           },
           [setTypes](const F& f, const T& o) {
               const auto types = setTypes(f);
               return std::any_of(types.begin(), types.end(), [&](const auto& t) {
                   return TObjectFilter::MatchBoolean(t.first, o.GetStockTypeAsChar() == t.second);
               });
           }});
    for (const auto& [m, letter] : four)
        d.Add(single(m, letter, true));
    d.Add(single(&F::TypeGeneric, "G", false));
    d.Add(single(&F::TypeRetail, "T", false));
}

// The descriptions of a list's objects not removed, joined with " , ".
template <class T, class M>
QString DescriptionsOf(const M& list)
{
    QStringList names;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->IsNotRemoved())
            names << list.GetItem(i)->Description;
    return names.join(QStringLiteral(" , "));
}

// A list's objects by description, case-insensitive, equal ones in their order.
template <class T>
void SortItemsByDescription(std::vector<std::unique_ptr<TBASEObject>>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return static_cast<T&>(*a).Description.compare(static_cast<T&>(*b).Description, Qt::CaseInsensitive) < 0;
    });
}

// A date bound of a list's filter on a date column, the same in SQL and in memory: `op` is one of
// ">=", "<=", ">" and "<"; an invalid bound is not set; an object without a date is outside any.
template <class F, class T>
TCriterion<F, T> DateBoundCriterion(const QString& column, QDateTime F::*m, QDateTime T::*field, const QString& op)
{
    return TCriterion<F, T>{[m](const F& f) { return (f.*m).isValid(); },
                            [m, column, op](const F& f, BoSql& s) {
                                s.Add(QStringLiteral("  ( ") + column + QLatin1Char(' ') + op + QStringLiteral(" ? ) "), f.*m);
                            },
                            [m, field, op](const F& f, const T& o) {
                                const QDateTime& d = o.*field;
                                if (!d.isValid())
                                    return false;
                                if (op == QLatin1String(">="))
                                    return d >= f.*m;
                                if (op == QLatin1String("<="))
                                    return d <= f.*m;
                                return op == QLatin1String(">") ? d > f.*m : d < f.*m;
                            }};
}

} // namespace bv
