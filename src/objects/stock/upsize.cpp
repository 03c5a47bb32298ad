#include "objects/stock/upsize.h"

#include "framework/bo_object_db.h"
#include "framework/bo_sql.h"
#include "objects/stock/retail.h"

namespace bv {

TUpsize::TUpsize() : Category(std::make_unique<TStockCategory>()) {}
TUpsize::~TUpsize() = default;

const TDeclaration<TUpsize>& TUpsize::Declaration()
{
    using T = TUpsize;
    static const auto d = [] {
        TDeclaration<T> d("tblUpsize");
        d.Reference = true;
        d.Integer("LogicalID", &T::LogicalID, cfUnique)
            .Text("Description", &T::Description, cfUnique)
            .Object("CategoryID", &T::Category, cfEager)
            .Integer("\"Offset\"", &T::Offset); // a reserved word
        d.Match({QStringLiteral("LogicalID")});
        return d;
    }();
    return d;
}

void TUpsize::SetLogicalIDAsString(const QString& text) { LogicalID = IntegerOrZero(text); }

bool TUpsize::LogicalIDExistsInIDList(const QString& list) const { return LogicalIDInList(LogicalID, list); }

bool TUpsize::GenerateLogicalID()
{
    const int n = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 20000, QStringLiteral(" "));
    if (n < 1 || n > 20000)
        return false;
    LogicalID = n;
    return true;
}

const TFilterDeclaration<TfltUpsize, TUpsize>& TfltUpsize::Criteria()
{
    using F = TfltUpsize;
    using T = TUpsize;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        d.IDList("LogicalID", &F::LogicalIDs, [](const T& o) { return o.LogicalID; })
            .Add({[](const F& f) { return f.OrganizationID != 0; },
                  [](const F& f, BoSql& s) {
                      s.Add(QStringLiteral("  ( CategoryID in ( select ID from tblCategory where GroupID in"
                                           " ( select ID from tblGroup where OrganizationID = ? ) ) )"),
                            f.OrganizationID);
                  },
                  [](const F& f, const T& o) {
                      BoSql sql{QStringLiteral("select G.OrganizationID from tblCategory C, tblGroup G where C.ID = ? and G.ID = C.GroupID")};
                      sql.Bind(o.Category->ID);
                      return BoScalar(QStringLiteral("TmgrUpsize.LoadFromReferenceObject"), sql, QStringLiteral("OrganizationID")).toInt()
                             == f.OrganizationID;
                  }})
            .Like("Description", &F::Description, [](const T& o) { return o.Description; });
        return d;
    }();
    return d;
}

bool UpsizeNameExists(int id, const QString& name)
{
    return Exists<TUpsize>(id, QStringLiteral("Description"), name);
}

bool UpsizeLogicalIDExists(int id, int logicalID)
{
    return Exists<TUpsize>(id, QStringLiteral("LogicalID"), logicalID);
}

} // namespace bv
