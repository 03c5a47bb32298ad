#include "objects/venue/suite_pantry.h"

namespace bv {

const TDeclaration<TSuitePantryCategory>& TSuitePantryCategory::Declaration()
{
    static const auto d = [] {
        TDeclaration<TSuitePantryCategory> d("tblSuitePantryCategory");
        DeclareOwnerColumn(d);
        d.Integer("CategoryID", &TSuitePantryCategory::CategoryID);
        return d;
    }();
    return d;
}

const TDeclaration<TSuitePantry>& TSuitePantry::Declaration()
{
    static const auto d = [] {
        using P = TSuitePantry;
        TDeclaration<P> d("tblSuitePantry");
        d.Reference = true;
        d.Text("Description", &P::Description)
            .Text("PrinterPath", &P::PrinterPath)
            .Boolean("ReceiptPrinter", &P::ReceiptPrinter)
            .Integer("StockFamilyID", &P::StockFamilyID)
            .Enum<TEnumSuitePrinterType, QString>(
                "PrinterType", &P::PrinterType, [](TEnumSuitePrinterType t) { return t == sptTill ? QStringLiteral("T") : QStringLiteral("W"); },
                [](const TBASEField& f) { return f.AsString() == QLatin1String("T") ? sptTill : sptWindows; }, sptWindows)
            .Integer("TillID", &P::TillID)
            .Text("PrinterTrailer", &P::PrinterTrailer)
            .Integer("OrganizationID", &P::OrganizationID)
            .Boolean("PrintUnGrouped", &P::PrintUnGrouped)
            .Boolean("PrintCustomerSummary", &P::PrintCustomerSummary);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltSuitePantry, TSuitePantry>& TfltSuitePantry::Criteria()
{
    static const auto d = [] {
        using F = TfltSuitePantry;
        TFilterDeclaration<F, TSuitePantry> d;
        d.IDList("ID", &F::IDs, [](const TSuitePantry& p) { return p.ID; })
            .Tri(&F::ReceiptPrinter, QStringLiteral("  ReceiptPrinter = 'Y'"), QStringLiteral("  ReceiptPrinter = 'N'"),
                 [](const TSuitePantry& p) { return p.ReceiptPrinter; })
            .Equal("OrganizationID", &F::OrganizationID, [](const TSuitePantry& p) { return p.OrganizationID; });
        return d;
    }();
    return d;
}

void TfltSuitePantry::Clear()
{
    IDs.clear();
    ReceiptPrinter = bfUnfiltered;
    OrganizationID = 0;
}

bool SuitePantryNameExists(int id, const QString& description)
{
    const QVariant n = BoScalar(QStringLiteral("SuitePantryNameExists"),
                                BoSql{QStringLiteral("select count(*) as N from tblSuitePantry where ID <> ? and Description = ?")}
                                    .Bind(id)
                                    .Bind(description),
                                QStringLiteral("N"));
    return n.toInt() > 0;
}

const TDeclaration<TSuiteFamilyPantry>& TSuiteFamilyPantry::Declaration()
{
    static const auto d = [] {
        TDeclaration<TSuiteFamilyPantry> d("tblSuiteFamilyPantry");
        DeclareOwnerColumn(d);
        d.Integer("SuitePantryID", &TSuiteFamilyPantry::SuitePantryID);
        return d;
    }();
    return d;
}

void TmgrSuiteFamilyPantry::LoadWithPantries()
{
    Reload();
    BoSql sql{QStringLiteral("select P.ID, P.Description from tblSuitePantry P"),
              QStringLiteral("where P.ID in ( select SuitePantryID from tblSuiteFamilyPantry where SuiteFamilyID = ? )")};
    sql.Bind(Owner ? Owner->ID : 0);
    auto q = BoExecute(QStringLiteral("TmgrSuiteFamilyPantry.LoadWithPantries"), sql);
    QHash<int, QString> names;
    for (q->First(); !q->Eof(); q->Next())
        names.insert(q->FieldByName(QStringLiteral("ID")).AsInteger(), q->FieldByName(QStringLiteral("Description")).AsString());
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->PantryDescription = names.value(GetItem(i)->SuitePantryID);
}

TSuiteFamilyPantry* TmgrSuiteFamilyPantry::ObjectByPantryID(int pantryID) const
{
    return pantryID < 0 ? nullptr : Find([&](const TSuiteFamilyPantry& p) { return p.SuitePantryID == pantryID; });
}

TSuiteFamilyPantry* TmgrSuiteFamilyPantry::PantryByIndex(int n) const
{
    return n >= 1 && n <= GetCount() ? GetItem(n - 1) : nullptr;
}

QString TmgrSuiteFamilyPantry::GetPantryIDList() const
{
    QStringList ids;
    for (int i = 0; i < GetCount(); ++i)
        ids << QString::number(GetItem(i)->SuitePantryID);
    return ids.join(QLatin1Char(','));
}

void TmgrSuiteFamilyPantry::SetPantryIDList(const QString& list)
{
    const QList<int> ids = ParseIDList(list);
    for (int i = 0; i < GetCount(); ++i)
        if (!ids.contains(GetItem(i)->SuitePantryID))
            GetItem(i)->SetRemoved();
    for (int id : ids)
        if (id != 0)
            AddPantryStubByID(id);
    SetChanged();
}

void TmgrSuiteFamilyPantry::AddPantryStubByID(int pantryID)
{
    if (ObjectByPantryID(pantryID))
        return;
    TSuiteFamilyPantry* p = Add();
    p->SuitePantryID = pantryID;
    p->PantryDescription = BoScalar(QStringLiteral("TmgrSuiteFamilyPantry.AddPantryStubByID"),
                                    BoSql{QStringLiteral("select Description from tblSuitePantry where ID = ?")}.Bind(pantryID),
                                    QStringLiteral("Description"))
                               .toString();
}

QString TmgrSuiteFamilyPantry::PantryNames(int count) const
{
    QString names;
    int taken = 0, i = 0;
    for (; i < GetCount() && taken < count; ++i) {
        const TSuiteFamilyPantry* p = GetItem(i);
        if (p->IsRemoved())
            continue;
        ++taken;
        if (!p->PantryDescription.isEmpty())
            names += (names.isEmpty() ? QString() : QStringLiteral(" , ")) + p->PantryDescription;
    }
    if (i < GetCount() && !GetItem(i)->IsRemoved())
        names += QStringLiteral(" ...");
    return names;
}

const TDeclaration<TSuiteFamilyCategory>& TSuiteFamilyCategory::Declaration()
{
    static const auto d = [] {
        TDeclaration<TSuiteFamilyCategory> d("tblSuiteFamilyCategory");
        DeclareOwnerColumn(d);
        d.Integer("CategoryID", &TSuiteFamilyCategory::CategoryID).Integer("PrinterTypeID", &TSuiteFamilyCategory::PrinterTypeID);
        return d;
    }();
    return d;
}

const TDeclaration<TSuiteStockLink>& TSuiteStockLink::Declaration()
{
    static const auto d = [] {
        using L = TSuiteStockLink;
        TDeclaration<L> d("tblSuiteStockLink");
        d.Reference = true;
        d.Integer("StockID", &L::StockID)
            .Integer("StockQuantityFamilyID", &L::StockQuantityFamilyID)
            .Boolean("IncludeItemPrices", &L::IncludeItemPrices)
            .Integer("OrganizationID", &L::OrganizationID);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltSuiteStockLink, TSuiteStockLink>& TfltSuiteStockLink::Criteria()
{
    static const auto d = [] {
        using F = TfltSuiteStockLink;
        TFilterDeclaration<F, TSuiteStockLink> d;
        d.IDList("ID", &F::IDs, [](const TSuiteStockLink& l) { return l.ID; })
            .Equal("StockID", &F::StockID, [](const TSuiteStockLink& l) { return l.StockID; })
            // The stock table has a code and a description, not one "code or description" column.
            .Add({[](const F& f) { return !f.CodeOrDesc.isEmpty(); },
                  [](const F& f, BoSql& s) {
                      BoSql code, desc;
                      LikeCondition(code, QStringLiteral("Code"), f.CodeOrDesc);
                      LikeCondition(desc, QStringLiteral("Description"), f.CodeOrDesc);
                      s.Add(QStringLiteral("  StockID IN ( select ID from tblStock where ") + code.Text() + QStringLiteral(" or ")
                            + desc.Text() + QStringLiteral(" ) "));
                      for (const QVariant& v : code.Values() + desc.Values())
                          s.Bind(v);
                  },
                  nullptr})
            .Equal("OrganizationID", &F::OrganizationID, [](const TSuiteStockLink& l) { return l.OrganizationID; });
        return d;
    }();
    return d;
}

void TfltSuiteStockLink::Clear()
{
    IDs.clear();
    CodeOrDesc.clear();
    StockID = OrganizationID = 0;
}

} // namespace bv
