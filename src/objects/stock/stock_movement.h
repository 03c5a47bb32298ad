#pragma once
// Stock movements (tblLocationStockMovement): a change of one item's stock at one location, when,
// by whom, at which till, of which type (tblMovementType) and how much. Saving a movement keeps
// the location's stock (tblLocationStock) in step with it, in the same transaction: its type's
// direction says whether the quantity adds to the stock, takes from it or leaves it.

#include "objects/declared.h"
#include "objects/sales/clerk.h"
#include "objects/sales/media.h"
#include "objects/stock/stock.h"
#include "objects/venue/event.h"
#include "objects/venue/location.h"
#include "objects/venue/till.h"

namespace bv {

enum TAdjustmentDirection { atNone, atUp, atDown };

// "U" and "D" in either case; anything else is atNone.
TAdjustmentDirection ReturnCharAsAdjustmentDirection(const QString& letter);
QString ReturnAdjustmentDirectionAsChar(TAdjustmentDirection direction);

class TMovementType : public TDeclaredObject<TMovementType> {
public:
    TMovementType();
    static const TDeclaration<TMovementType>& Declaration();
    QString DisplayString() const override { return Description; }
    // The same type: equal codes when either has one, else the same row.
    bool ObjectMatch(const TBASEObject* other, const QString&) const override;
    void Clear() override;
    void Assign(const TBASEObject* source) override;

    QString Code; // kept in memory only: the table has no such column
    QString Description;
    TAdjustmentDirection Adjust = atNone;
};

class TmgrMovementType : public TDeclaredManager<TMovementType> {
public:
    TMovementType* ObjectByCode(const QString& code)
    {
        Load();
        return Find([&](const TMovementType& t) { return t.Code == code; });
    }
    TMovementType* ObjectByDescription(const QString& text)
    {
        Load();
        return Find([&](const TMovementType& t) { return t.Description == text; });
    }
};

// Another type than `id` already has the description.
bool MovementTypeNameExists(int id, const QString& name);

// The movement types the program writes.
constexpr int kMovementTypeStockTake = 1;
constexpr int kMovementTypeSale = 3;
constexpr int kMovementTypeDelivery = 6;
constexpr int kMovementTypeEmployeeSale = 18;

class TLocationStockMovement : public TDeclaredObject<TLocationStockMovement> {
public:
    TLocationStockMovement();
    static const TDeclaration<TLocationStockMovement>& Declaration();
    QString DisplayString() const override { return Location->Description + QLatin1Char(',') + Stock->Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The row and the location's stock together: a new movement adds its effect, a changed one
    // the difference, a deleted one takes its effect back. Throws bv::Exception when the row or
    // the stock cannot be written, and then neither is.
    bool Save() override;
    // An employee sale (type 18) records its payment through sp_tblEmployeeSaleTransaction_Add;
    // other types do nothing. False when the procedure is missing or fails (logged).
    bool SaveTransaction();
    void SaveEmployeeSale() {}
    void SaveSaleItem() {}

    // Receipt lines. Throw bv::Exception without a line list.
    bool WriteReceiptDetailedHeader(QStringList* lines) const;
    bool WriteReceiptDetailed(QStringList* lines, bool withHeader) const;
    bool WriteReceipt(QStringList* lines) const { return WriteReceiptDetailed(lines, true); }
    bool WriteReceiptHeader(QStringList* lines) const { return WriteReceiptDetailedHeader(lines); }

    std::unique_ptr<TLocation> Location;
    std::unique_ptr<TStock> Stock;
    std::unique_ptr<TClerk> Clerk;
    std::unique_ptr<TTill> Till; // ID 0: none
    QDateTime MoveDate;
    std::unique_ptr<TMovementType> MovementType;
    double Quantity = 0; // base units, either sign
    // Not stored: shown on the receipt, and the payment of an employee sale.
    std::unique_ptr<TEvent> Event;
    std::unique_ptr<TMedia> Media;
    int EmployeeSaleID = 0;
    double EmployeeSaleAmount = 0;
};

class TmgrLocationStockMovement : public TDeclaredManager<TLocationStockMovement> {
public:
    // Movements have no code: loads the list and finds none.
    TLocationStockMovement* ObjectByCode(const QString&)
    {
        Load();
        return nullptr;
    }
};

} // namespace bv
