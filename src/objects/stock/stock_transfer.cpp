#include "objects/stock/stock_transfer.h"

#include "framework/bo_sql.h"
#include "framework/common_convert.h"
#include "objects/stock/stock_declared.h"
#include "objects/stock/stock_movement.h"
#include "objects/stock/stock_transaction.h"

namespace bv {

namespace {

const char kStateLetters[] = "NRPTCA";

} // namespace

TEnumStockTransferState ReturnCharAsStockTransferState(const QString& letter)
{
    const QString l = letter.trimmed().toUpper();
    if (l.size() == 1)
        for (int i = 0; kStateLetters[i]; ++i)
            if (l[0] == QLatin1Char(kStateLetters[i]))
                return TEnumStockTransferState(i);
    return tsNew;
}

QString ReturnStockTransferStateAsChar(TEnumStockTransferState state)
{
    return state >= tsNew && state <= tsCancelled ? QString(QLatin1Char(kStateLetters[state])) : QString();
}

QString ReturnStockTransferStateAsString(TEnumStockTransferState state)
{
    static const char* const texts[] = {"New", "Requested", "Pending", "Transit", "Complete", "Cancelled"};
    return state >= tsNew && state <= tsCancelled ? QString::fromLatin1(texts[state]) : QString();
}

// ---- Items

TStockTransferItem::TStockTransferItem() : Stock(std::make_unique<TStock>()) {}

const TDeclaration<TStockTransferItem>& TStockTransferItem::Declaration()
{
    using T = TStockTransferItem;
    static const auto d = [] {
        TDeclaration<T> d("tblStockTransferItem");
        d.KeyMode = itAutoNumberIdentity;
        DeclareOwnerColumn(d);
        d.Object("StockID", &T::Stock).Real("BaseUnitQty", &T::BaseUnitQty);
        return d;
    }();
    return d;
}

bool TStockTransferItem::Save()
{
    if (IsNew() && BaseUnitQty == 0)
        return true;
    return TDeclaredObject::Save();
}

// ---- Transfers

TStockTransfer::TStockTransfer()
    : Organization(std::make_unique<TOrganization>()), DestEvent(std::make_unique<TEvent>()),
      SourceLocation(std::make_unique<TLocation>()), DestLocation(std::make_unique<TLocation>()),
      SourceClerk(std::make_unique<TClerk>()), DestClerk(std::make_unique<TClerk>())
{
}

TStockTransfer::~TStockTransfer() = default;

const TDeclaration<TStockTransfer>& TStockTransfer::Declaration()
{
    using T = TStockTransfer;
    static const auto d = [] {
        TDeclaration<T> d("tblStockTransfer");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Order = {QStringLiteral("ORDER BY ID")};
        // The type is written as three flags and read back from them: each flag is kept as it is
        // read, and the last one (the columns are read in order) settles the type.
        auto flag = [](const char* name, QStockTransferType type, unsigned bit) {
            return TColumn<T>{QString::fromLatin1(name), 0, 'b',
                              [type](const T& o) { return QVariant(BooleanText(o.TransferType == type)); }, nullptr,
                              [bit](T& o, const TBASEField& f) {
                                  o.typeFlags_ = f.AsBoolean() ? o.typeFlags_ | bit : o.typeFlags_ & ~bit;
                                  if (bit == 4)
                                      o.TransferType = (o.typeFlags_ & 4)   ? ttInternal
                                                       : (o.typeFlags_ & 2) ? ttExternal
                                                       : (o.typeFlags_ & 1) ? ttPreEvent
                                                                            : ttEvent;
                              },
                              [](T& o) { o.TransferType = ttInternal; }, [](T& o, const T& s) { o.TransferType = s.TransferType; }};
        };
        d.Text("Ref", &T::Ref)
            .DateTime("DestDate", &T::DestDate)
            .DateTime("ActualDate", &T::ActualDate)
            .Enum<TEnumStockTransferState, QString>(
                "TransferState", &T::TransferState, ReturnStockTransferStateAsChar,
                [](const TBASEField& f) { return ReturnCharAsStockTransferState(f.AsString()); }, tsNew)
            .Column(flag("DestEventPrecede", ttPreEvent, 1))
            .Column(flag("DestEventExternal", ttExternal, 2))
            .Column(flag("DestEventInternal", ttInternal, 4))
            .Text("SourceComments", &T::SourceComments)
            .Boolean("Printed", &T::Printed)
            .Object("OrganizationID", &T::Organization)
            .Object("DestEventID", &T::DestEvent)
            .Object("SourceLocationID", &T::SourceLocation)
            .Object("SourceClerkID", &T::SourceClerk)
            .Object("DestLocationID", &T::DestLocation)
            .Object("DestClerkID", &T::DestClerk)
            // Set by the posting alone: a save never clears it, however old the copy.
            .Boolean("Posted", &T::Posted, cfSelectOnly)
            .Boolean("IsDeleted", &T::IsDeleted);
        d.List(&TStockTransfer::Items, {.Assign = KeepOwnLines, .Removed = false});
        return d;
    }();
    return d;
}

void TStockTransfer::Clear()
{
    TDeclaredObject::Clear();
    if (Items)
        Items->Clear();
}

bool TStockTransfer::Save()
{
    return SaveAtomically(*this, [&] {
        TDeclaredObject::Save();
        if (TransferState == tsComplete && !IsRemoved() && !Posted)
            PostMovements();
        return true;
    });
}

void TStockTransfer::PostMovements()
{
    const char* label = "TStockTransfer.PostMovements";
    // Marked first, in the same transaction: a second save, or a second writer, finds it marked.
    const int marked =
        BoExecute(QString::fromLatin1(label),
                  BoSql{QStringLiteral("update tblStockTransfer set Posted = 'Y' where ID = ? and TransferState = 'C'"
                                       " and ISNULL(Posted, 'N') <> 'Y'")}
                      .Bind(ID))
            ->GetRowsAffected();
    Posted = true;
    if (marked == 0)
        return;
    const QDateTime when = ActualDate.isValid() ? ActualDate : BoServerNow();
    TmgrStockTransferItem& items = GetItems();
    for (int i = 0; i < items.GetCount(); ++i) {
        const TStockTransferItem* item = items.GetItem(i);
        if (item->IsRemoved() || item->BaseUnitQty == 0)
            continue;
        for (const bool out : {true, false}) {
            TLocationStockMovement m;
            m.Location->ID = out ? SourceLocation->ID : DestLocation->ID;
            m.Stock->ID = item->Stock->ID;
            m.Clerk->ID = out ? SourceClerk->ID : DestClerk->ID;
            m.MovementType->ID = out ? kMovementTypeTransferOut : kMovementTypeTransferIn;
            m.MoveDate = when;
            m.Quantity = item->BaseUnitQty;
            m.Save();
        }
    }
}

TmgrStockTransferItem& TStockTransfer::GetItems()
{
    ActivateSubjects(true, false);
    return *Items;
}

const TFilterDeclaration<TfltStockTransfer, TStockTransfer>& TfltStockTransfer::Criteria()
{
    using F = TfltStockTransfer;
    using T = TStockTransfer;
    static const auto d = [] {
        TFilterDeclaration<F, T> d;
        auto state = [](bool F::*m, TEnumStockTransferState s) {
            return TCriterion<F, T>{[m](const F& f) { return f.*m; },
                                    [s](const F&, BoSql& sql) {
                                        sql.Add(QStringLiteral("  ( TransferState = ? ) "), ReturnStockTransferStateAsChar(s));
                                    },
                                    [s](const F&, const T& o) { return o.TransferState == s; }};
        };
        d.Equal("OrganizationID", &F::OrganizationID, [](const T& o) { return o.Organization->ID; })
            .Add(DateBoundCriterion<F, T>(QStringLiteral("DestDate"), &F::DateFrom, &T::DestDate, QStringLiteral(">")))
            .Add(DateBoundCriterion<F, T>(QStringLiteral("DestDate"), &F::DateTo, &T::DestDate, QStringLiteral("<")))
            .Add({[](const F& f) { return !f.Ref.isEmpty(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( Ref = ? ) "), f.Ref); },
                  [](const F& f, const T& o) { return o.Ref == f.Ref; }})
            .Equal("DestEventID", &F::DestEventID, [](const T& o) { return o.DestEvent->ID; })
            .Add(state(&F::InTransitOnly, tsTransit))
            .Add(state(&F::PendingOnly, tsPending))
            .Add({[](const F&) { return true; },
                  [](const F&, BoSql& s) { s.Add(QStringLiteral("  ( ISNULL(IsDeleted, 'N') <> 'Y' ) ")); },
                  [](const F&, const T& o) { return !o.IsDeleted; }});
        return d;
    }();
    return d;
}

bool StockTransferRefExists(const QString& ref)
{
    return BoScalar(QStringLiteral("StockTransferRefExists"),
                    BoSql{QStringLiteral("select count( ID ) as Instances from tblStockTransfer where ( Ref = ? )")}.Bind(ref),
                    QStringLiteral("Instances"))
               .toInt()
           > 0;
}

QString StockTransferLastTransferNumber()
{
    BoSql sql{QStringLiteral("select Ref from tblStockTransfer where ID in ("),
              QStringLiteral("select max(ID) from tblStockTransfer where DestDate in ("),
              QStringLiteral("select max(DestDate) from tblStockTransfer ) )")};
    return BoScalar(QStringLiteral("StockTransferLastTransferNumber"), sql, QStringLiteral("Ref")).toString();
}

QString GenerateUniqueTransferNumber()
{
    QString number = StockTransferLastTransferNumber();
    if (number.isEmpty())
        number = QStringLiteral("0");
    do
        number = TCommonConvert::AlphaNumericIncrement(number);
    while (StockTransferRefExists(number));
    return number;
}

} // namespace bv
