#pragma once
// Suite pantries (kitchen print stations: a printer on a till or a system printer, the stock
// family they prepare, print options) with their categories, the pantries of a suite family,
// a family's categories, and suite stock links. Stock, families, categories, tills and
// organisations are held by their IDs.

#include "objects/venue/child_list.h"
#include "objects/venue/suite.h"

namespace bv {

enum TEnumSuitePrinterType { sptWindows, sptTill };

class TSuitePantry;

class TSuitePantryCategory : public TDeclaredObject<TSuitePantryCategory> {
public:
    static const TDeclaration<TSuitePantryCategory>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("SuitePantryID"); }
    TSuitePantry* Owner = nullptr;
    int OwnerID = 0;
    int CategoryID = 0;
};
using TmgrSuitePantryCategory = TChildManager<TSuitePantryCategory, TSuitePantry>;

class TSuitePantry : public TDeclaredObject<TSuitePantry> {
public:
    static const TDeclaration<TSuitePantry>& Declaration();
    QString DisplayString() const override { return Description; }
    QString GetSuitePrinterTypeAsString() const { return PrinterType == sptTill ? QStringLiteral("T") : QStringLiteral("W"); }
    void SetSuitePrinterTypeAsString(const QString& s) { PrinterType = s == QLatin1String("T") ? sptTill : sptWindows; }
    QString Description, PrinterPath;
    bool ReceiptPrinter = false;
    int StockFamilyID = 0;
    TEnumSuitePrinterType PrinterType = sptWindows;
    int TillID = 0;
    QString PrinterTrailer;
    int OrganizationID = 0;
    bool PrintUnGrouped = false, PrintCustomerSummary = false;
};

class TfltSuitePantry : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltSuitePantry, TSuitePantry>& Criteria();
    void Clear() override;
    QString IDs;
    TBooleanFilter ReceiptPrinter = bfUnfiltered;
    int OrganizationID = 0;
};
using TmgrSuitePantry = TDeclaredManager<TSuitePantry, TfltSuitePantry>;
bool SuitePantryNameExists(int id, const QString& description);

class TSuiteFamilyPantry : public TDeclaredObject<TSuiteFamilyPantry> {
public:
    static const TDeclaration<TSuiteFamilyPantry>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("SuiteFamilyID"); }
    QString DisplayString() const override { return PantryDescription; }
    TSuiteFamily* Owner = nullptr;
    int OwnerID = 0;
    int SuitePantryID = 0;
    QString PantryDescription; // read with the list
};

class TmgrSuiteFamilyPantry : public TChildManager<TSuiteFamilyPantry, TSuiteFamily> {
public:
    // Reads the rows again with their pantries' descriptions.
    void LoadWithPantries();
    TSuiteFamilyPantry* ObjectByPantryID(int pantryID) const;
    TSuiteFamilyPantry* PantryByIndex(int n) const; // from 1
    QString GetPantryIDList() const;
    // Rows not in the list are marked removed; missing pantries are added.
    void SetPantryIDList(const QString& list);
    void AddPantryStubByID(int pantryID);
    // The first `count` pantries not removed, joined with " , "; " ..." when another follows.
    QString PantryNames(int count) const;
};

class TSuiteFamilyCategory : public TDeclaredObject<TSuiteFamilyCategory> {
public:
    static const TDeclaration<TSuiteFamilyCategory>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("SuiteFamilyID"); }
    TSuiteFamily* Owner = nullptr;
    int OwnerID = 0;
    int CategoryID = 0;
    int PrinterTypeID = 1;
};
using TmgrSuiteFamilyCategory = TChildManager<TSuiteFamilyCategory, TSuiteFamily>;

class TSuiteStockLink : public TDeclaredObject<TSuiteStockLink> {
public:
    static const TDeclaration<TSuiteStockLink>& Declaration();
    int StockID = 0, StockQuantityFamilyID = 0;
    bool IncludeItemPrices = false;
    int OrganizationID = 0;
};

class TfltSuiteStockLink : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltSuiteStockLink, TSuiteStockLink>& Criteria();
    void Clear() override;
    QString IDs;
    int StockID = 0;
    QString CodeOrDesc; // the item's code or description contains it (SQL only)
    int OrganizationID = 0;
};
using TmgrSuiteStockLink = TDeclaredManager<TSuiteStockLink, TfltSuiteStockLink>;

} // namespace bv
