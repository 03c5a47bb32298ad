#include "objects/stock/stock_movement.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "framework/procedure_registry.h"
#include "objects/stock/location_stock.h"
#include "objects/stock/stock_transaction.h"
#include "platform/exception.h"

namespace bv {

// ---- Movement types

TAdjustmentDirection ReturnCharAsAdjustmentDirection(const QString& letter)
{
    const QString l = letter.trimmed().toUpper();
    return l == QLatin1String("U") ? atUp : l == QLatin1String("D") ? atDown : atNone;
}

QString ReturnAdjustmentDirectionAsChar(TAdjustmentDirection direction)
{
    return direction == atUp ? QStringLiteral("U") : direction == atDown ? QStringLiteral("D") : QStringLiteral("N");
}

TMovementType::TMovementType() = default;

const TDeclaration<TMovementType>& TMovementType::Declaration()
{
    using T = TMovementType;
    static const auto d = [] {
        TDeclaration<T> d("tblMovementType");
        d.Reference = true;
        d.Text("Description", &T::Description, cfUnique)
            .Enum<TAdjustmentDirection, QString>("Adjust", &T::Adjust, ReturnAdjustmentDirectionAsChar,
                                                 [](const TBASEField& f) { return ReturnCharAsAdjustmentDirection(f.AsString()); },
                                                 atNone);
        return d;
    }();
    return d;
}

bool TMovementType::ObjectMatch(const TBASEObject* other, const QString&) const
{
    auto* o = dynamic_cast<const TMovementType*>(other);
    if (!o)
        return false;
    // Types read from the table carry no code: two of them are the same type only by their row.
    if (!Code.isEmpty() || !o->Code.isEmpty())
        return Code == o->Code;
    return ID != 0 && ID == o->ID;
}

void TMovementType::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
}

void TMovementType::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TMovementType*>(source); o && o != this)
        Code = o->Code;
    TDeclaredObject::Assign(source);
}

bool MovementTypeNameExists(int id, const QString& name)
{
    return Exists<TMovementType>(id, QStringLiteral("Description"), name);
}

// ---- Movements

TLocationStockMovement::TLocationStockMovement()
    : Location(std::make_unique<TLocation>()), Stock(std::make_unique<TStock>()), Clerk(std::make_unique<TClerk>()),
      Till(std::make_unique<TTill>()), MovementType(std::make_unique<TMovementType>()), Event(std::make_unique<TEvent>()),
      Media(std::make_unique<TMedia>())
{
}

const TDeclaration<TLocationStockMovement>& TLocationStockMovement::Declaration()
{
    using T = TLocationStockMovement;
    static const auto d = [] {
        TDeclaration<T> d("tblLocationStockMovement");
        d.Reference = true;
        // The identity is read back from the insert itself, never as the table's latest.
        d.KeyMode = itAutoNumberIdentity;
        d.Object("LocationID", &T::Location, cfEager)
            .Object("StockID", &T::Stock, cfEager)
            .Object("ClerkID", &T::Clerk, cfEager)
            .Object("TillID", &T::Till, cfEager)
            .DateTime("MoveDate", &T::MoveDate)
            .Object("MoveTypeID", &T::MovementType, cfEager)
            .Real("Quantity", &T::Quantity);
        return d;
    }();
    return d;
}

void TLocationStockMovement::Clear()
{
    TDeclaredObject::Clear();
    Event->Clear();
    Media->Clear();
    EmployeeSaleID = 0;
    EmployeeSaleAmount = 0;
}

void TLocationStockMovement::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TLocationStockMovement*>(source); o && o != this) {
        Event->Assign(o->Event.get());
        Media->Assign(o->Media.get());
        EmployeeSaleID = o->EmployeeSaleID;
        EmployeeSaleAmount = o->EmployeeSaleAmount;
    }
    TDeclaredObject::Assign(source);
}

namespace {

// What a stored movement does to its location's stock.
struct TStoredMovement {
    bool Found = false;
    int LocationID = 0, StockID = 0, MoveTypeID = 0;
    double Quantity = 0;
    TAdjustmentDirection Adjust = atNone;
    double Effect() const { return Adjust == atUp ? Quantity : Adjust == atDown ? -Quantity : 0; }
};

TStoredMovement StoredMovement(int id)
{
    if (id == 0)
        return {};
    BoSql sql;
    sql.Add(QStringLiteral("select M.LocationID, M.StockID, M.MoveTypeID, M.Quantity, T.Adjust"))
        .Add(QStringLiteral("from tblLocationStockMovement M left join tblMovementType T on T.ID = M.MoveTypeID"))
        .Add(QStringLiteral("where M.ID = ?"), id);
    auto q = BoExecute(QStringLiteral("TLocationStockMovement.Save"), sql);
    if (q->IsEmpty())
        return {};
    return TStoredMovement{true, q->FieldByName(QStringLiteral("LocationID")).AsInteger(),
                           q->FieldByName(QStringLiteral("StockID")).AsInteger(),
                           q->FieldByName(QStringLiteral("MoveTypeID")).AsInteger(),
                           q->FieldByName(QStringLiteral("Quantity")).AsFloat(),
                           ReturnCharAsAdjustmentDirection(q->FieldByName(QStringLiteral("Adjust")).AsString())};
}

} // namespace

bool TLocationStockMovement::Save()
{
    if (!BoDirector())
        return false;
    if (!IsRemoved() && (Location->ID == 0 || Stock->ID == 0))
        throw Exception(QStringLiteral("TLocationStockMovement.Save: a movement needs a location and a stock item"));
    return SaveAtomically(*this, [&] {
        // Hold the stored row first, so a second writer reads it only once this save is done.
        if (ID != 0)
            BoExecute(QStringLiteral("TLocationStockMovement.Save"),
                      BoSql{QStringLiteral("update tblLocationStockMovement set Quantity = Quantity where ID = ?")}.Bind(ID));
        const auto before = StoredMovement(ID);
        TDeclaredObject::Save();
        const auto after = StoredMovement(ID);
        if (IsRemoved() ? after.Found
                        : !after.Found || after.LocationID != Location->ID || after.StockID != Stock->ID
                              || after.MoveTypeID != MovementType->ID || after.Quantity != Quantity)
            throw Exception(QStringLiteral("TLocationStockMovement.Save: the movement could not be written"));
        // Both sides are the rows as stored, so a changed location, item or type moves the stock too.
        if (before.Found)
            AdjustLocationStock(before.LocationID, before.StockID, -before.Effect());
        if (after.Found)
            AdjustLocationStock(after.LocationID, after.StockID, after.Effect());
        return true;
    });
}

bool TLocationStockMovement::SaveTransaction()
{
    if (MovementType->ID != kMovementTypeEmployeeSale)
        return false;
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return false;
    try {
        Procedures().Call(*director, QStringLiteral("sp_tblEmployeeSaleTransaction_Add"),
                          {EmployeeSaleID, Media->ID, EmployeeSaleAmount});
        return true;
    } catch (const Exception& e) {
        LogActivity(QStringLiteral("TLocationStockMovement.SaveTransaction: ") + e.Message());
        return false;
    }
}

bool TLocationStockMovement::WriteReceiptDetailedHeader(QStringList* lines) const
{
    if (!lines)
        throw Exception(QStringLiteral("WriteReceiptDetailedHeader : nil parameter."));
    lines->clear();
    *lines << QStringLiteral("Stock Movement of type : ") + MovementType->Description + QStringLiteral("  ")
                  + MoveDate.toString(QStringLiteral("hh:mm, dd-MM-yyyy"));
    const QString event = Event->ID != 0 && Event->DB()->IsLoaded() ? QStringLiteral("   Event: ") + Event->DisplayString()
                                                                    : QString();
    *lines << QStringLiteral("(Location: ") + Location->DisplayString() + QStringLiteral("   Till: ") + Till->DisplayString()
                  + event + QStringLiteral(")  ");
    return true;
}

bool TLocationStockMovement::WriteReceiptDetailed(QStringList* lines, bool withHeader) const
{
    if (!lines)
        throw Exception(QStringLiteral("WriteReceiptDetailed : nil parameter."));
    if (withHeader)
        WriteReceiptDetailedHeader(lines);
    const double shown = MovementType->ID == kMovementTypeSale ? -Quantity : Quantity;
    *lines << QStringLiteral("    ") + Stock->ShortDescription.left(20).leftJustified(20) + QLatin1Char(' ')
                  + TCommonConvert::FloatToStringFull(shown).rightJustified(10);
    if (withHeader)
        *lines << QString();
    return true;
}

} // namespace bv
