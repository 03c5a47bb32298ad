#include "objects/venue/vending.h"

namespace bv {

const TDeclaration<TVendingWorkstation>& TVendingWorkstation::Declaration()
{
    static const auto d = [] {
        using V = TVendingWorkstation;
        TDeclaration<V> d("tblVendingWorkstation");
        d.Reference = true;
        d.Object("WorkstationID", &V::Workstation, cfEager)
            .Integer("LocationID", &V::LocationID)
            .Integer("VendingPrintComPort", &V::VendingPrintComPort)
            .Text("TrailerText", &V::TrailerText)
            .Enum<TVendorSortOrder, QString>(
                "VendorSortOrder", &V::VendorSortOrder,
                [](TVendorSortOrder o) { return o == vsoName ? QStringLiteral("N") : QStringLiteral("B"); },
                [](const TBASEField& f) { return f.AsString().toUpper() == QLatin1String("N") ? vsoName : vsoBadge; },
                vsoBadge);
        return d;
    }();
    return d;
}

TVendingWorkstation::TVendingWorkstation() { ReferenceList = &VendingWorkstationRef(); }

TVendingWorkstation* TmgrVendingWorkstation::ObjectByWorkstation(const TWorkstation* workstation) const
{
    return Find([&](const TVendingWorkstation& v) { return workstation && v.Workstation->ID == workstation->ID; });
}

TmgrVendingWorkstation& VendingWorkstationRef()
{
    static auto* list = [] {
        auto* l = new TmgrVendingWorkstation; // lives to the end of the program
        l->SetAsReference();
        return l;
    }();
    return *list;
}

const TDeclaration<TVendingCategory>& TVendingCategory::Declaration()
{
    static const auto d = [] {
        TDeclaration<TVendingCategory> d("tblVendingCategory");
        d.Reference = true;
        d.Integer("CategoryID", &TVendingCategory::CategoryID).Real("MinimumLoadQty", &TVendingCategory::MinimumLoadQty);
        return d;
    }();
    return d;
}

TVendingCategory::TVendingCategory() { ReferenceList = &VendingCategoryRef(); }

void TVendingCategory::Clear()
{
    TDeclaredObject::Clear();
    MinimumLoadQty = 1;
}

void TVendingCategoryDB::LoadObject(const TBASEQuery& q)
{
    TDeclaredDB::LoadObject(q);
    TVendingCategory* c = Owner();
    if (c && c->MinimumLoadQty == 0) {
        c->MinimumLoadQty = 1;
        c->SetChanged();
    }
}

TVendingCategory* TmgrVendingCategory::ObjectByCategoryID(int id) const
{
    return id < 0 ? nullptr : Find([&](const TVendingCategory& c) { return c.CategoryID == id; });
}

void TmgrVendingCategory::ImportCategories(const TBASEObjectManager* categories)
{
    if (!categories)
        return;
    for (int i = 0; i < categories->GetCount(); ++i) {
        const int id = categories->GetItem(i)->ID;
        if (TVendingCategory* row = ObjectByCategoryID(id)) {
            if (row->IsRemoved())
                row->SetUnRemoved();
        } else {
            Add()->CategoryID = id;
        }
    }
}

TmgrVendingCategory& VendingCategoryRef()
{
    static auto* list = [] {
        auto* l = new TmgrVendingCategory; // lives to the end of the program
        l->SetAsReference();
        return l;
    }();
    return *list;
}

namespace {

TVendingWorkstation* RowOf(const TWorkstation* workstation)
{
    VendingWorkstationRef().Load();
    return VendingWorkstationRef().ObjectByWorkstation(workstation);
}

template <class F>
bool SetVendingField(const TWorkstation* workstation, F set)
{
    if (!workstation)
        return false;
    TVendingWorkstation* row = RowOf(workstation);
    if (!row) {
        row = VendingWorkstationRef().Add();
        row->Workstation->Assign(workstation);
    }
    set(*row);
    row->SetChanged();
    row->Save();
    return true;
}

} // namespace

bool SetVendingWorkstationTrailer(const TWorkstation* workstation, const QString& text)
{
    return SetVendingField(workstation, [&](TVendingWorkstation& v) { v.TrailerText = text; });
}

QString GetVendingWorkstationTrailer(const TWorkstation* workstation)
{
    const TVendingWorkstation* row = workstation ? RowOf(workstation) : nullptr;
    return row ? row->TrailerText : QString();
}

QString FormatTrailerEscapes(const QString& text)
{
    auto hex = [](QChar c) { return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')); };
    QString out = text;
    for (qsizetype i = 0; i + 2 < out.size(); ++i) {
        if (out[i] != QLatin1Char('\\') || !hex(out[i + 1]) || !hex(out[i + 2]))
            continue;
        const int code = out.mid(i + 1, 2).toInt(nullptr, 16);
        if (code != 0)
            out.replace(i, 3, QChar(code)); // the scan goes on after the produced character
    }
    return out;
}

QString GetVendingWorkstationTrailerFormatted(const TWorkstation* workstation)
{
    return FormatTrailerEscapes(GetVendingWorkstationTrailer(workstation));
}

bool SetVendingWorkstationVendorSortOrder(const TWorkstation* workstation, bool byBadge)
{
    return SetVendingField(workstation, [&](TVendingWorkstation& v) { v.VendorSortOrder = byBadge ? vsoBadge : vsoName; });
}

bool GetVendingWorkstationVendorSortOrder(const TWorkstation* workstation)
{
    if (!workstation)
        return false;
    const TVendingWorkstation* row = RowOf(workstation);
    return !row || row->VendorSortOrder == vsoBadge;
}

double VendingCategoryQuantityByID(int categoryID)
{
    VendingCategoryRef().Load();
    const TVendingCategory* row = VendingCategoryRef().ObjectByCategoryID(categoryID);
    return row && row->MinimumLoadQty != 0 ? row->MinimumLoadQty : 1;
}

} // namespace bv
