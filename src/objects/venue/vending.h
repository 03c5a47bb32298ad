#pragma once
// Vending settings: per workstation (location, printer port, trailer, vendor order) and per
// stock category (the least quantity loaded to a vendor). The unit functions work on one
// shared list per table, refreshed on each call.

#include "framework/gateway_workstation.h"
#include "objects/declared.h"

namespace bv {

enum TVendorSortOrder { vsoBadge, vsoName };

class TVendingWorkstation : public TDeclaredObject<TVendingWorkstation> {
public:
    static const TDeclaration<TVendingWorkstation>& Declaration();
    TVendingWorkstation();
    QString DisplayString() const override { return Workstation->ComputerName; }
    QString GetVendorSortOrderAsChar() const { return VendorSortOrder == vsoName ? QStringLiteral("N") : QStringLiteral("B"); }
    void SetVendorSortOrderAsChar(const QString& c) { VendorSortOrder = c.toUpper() == QLatin1String("N") ? vsoName : vsoBadge; }

    std::unique_ptr<TWorkstation> Workstation = std::make_unique<TWorkstation>();
    int LocationID = 0;
    int VendingPrintComPort = 0;
    QString TrailerText;
    TVendorSortOrder VendorSortOrder = vsoBadge;
};

class TmgrVendingWorkstation : public TDeclaredManager<TVendingWorkstation> {
public:
    TVendingWorkstation* ObjectByWorkstation(const TWorkstation* workstation) const;
};
TmgrVendingWorkstation& VendingWorkstationRef();

class TVendingCategoryDB : public TDeclaredDB<class TVendingCategory> {
public:
    using TDeclaredDB::TDeclaredDB;
    // A stored quantity of 0 reads as 1, and the row is marked to be written back.
    void LoadObject(const TBASEQuery& q) override;
};

class TVendingCategory : public TDeclaredObject<TVendingCategory, TVendingCategoryDB> {
public:
    static const TDeclaration<TVendingCategory>& Declaration();
    TVendingCategory();
    QString DisplayString() const override { return QString::number(CategoryID); }
    void Clear() override;

    int CategoryID = 0;
    double MinimumLoadQty = 1;
};

class TmgrVendingCategory : public TDeclaredManager<TVendingCategory> {
public:
    TVendingCategory* ObjectByCategoryID(int id) const;
    // A row (least load 1) for each of the stock categories it lacks, a removed one taken back;
    // rows held are left as they are. Categories are held here by their IDs, so any list of them.
    void ImportCategories(const TBASEObjectManager* categories);
};
TmgrVendingCategory& VendingCategoryRef();

bool SetVendingWorkstationTrailer(const TWorkstation* workstation, const QString& text);
QString GetVendingWorkstationTrailer(const TWorkstation* workstation);
// The trailer with "\hh" escapes replaced by the character of that code (not 0).
QString GetVendingWorkstationTrailerFormatted(const TWorkstation* workstation);
QString FormatTrailerEscapes(const QString& text);
bool SetVendingWorkstationVendorSortOrder(const TWorkstation* workstation, bool byBadge);
// True (by badge) when the workstation has no row.
bool GetVendingWorkstationVendorSortOrder(const TWorkstation* workstation);
double VendingCategoryQuantityByID(int categoryID);

} // namespace bv
