#include "objects/stock/stock_transfer_dynamic.h"

#include "core/activity_log.h"
#include "framework/bo_sql.h"
#include "objects/venue/child_list.h"
#include "objects/venue/event_type.h"
#include "objects/venue/location_links.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

namespace bv {

namespace {

// Rows of (StockID, `column`) for the items among `ids`, read by `sql` whose last condition is
// the item list; empty (logged) when the statement fails.
QList<TStockAmountRow> ReadStockRows(const QString& label, BoSql sql, const QList<int>& ids, const QString& column)
{
    QList<TStockAmountRow> rows;
    if (ids.isEmpty())
        return rows;
    sql.Add(QStringLiteral("  and StockID in (") + BoMarks(int(ids.size())) + QLatin1Char(')'));
    for (int id : ids)
        sql.Bind(id);
    auto q = BoRun(label, sql);
    if (!q || !q->IsSuccessful())
        return rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.append({q->FieldByName(QStringLiteral("StockID")).AsInteger(), q->FieldByName(column).AsFloat()});
    return rows;
}

QList<TStockAmountRow> ReadLocationStock(int locationID, const QList<int>& ids)
{
    return ReadStockRows(QStringLiteral("TStockTransferDynamic.LocationStock"),
                         BoSql{QStringLiteral("select StockID, Quantity from tblLocationStock where LocationID = ?")}.Bind(locationID),
                         ids, QStringLiteral("Quantity"));
}

double LastAmount(const QList<TStockAmountRow>& rows, int stockID, double otherwise)
{
    for (const TStockAmountRow& r : rows)
        if (r.StockID == stockID)
            otherwise = r.Quantity;
    return otherwise;
}

// An object that carries a stored key is updated, not inserted again.
void MarkStored(TBASEObject& o)
{
    if (o.ID == 0)
        return;
    o.DB()->SetLoaded();
    o.SetChanged();
}

template <class L>
void LoadIfKeyed(L& object, int id)
{
    object.Clear();
    object.ID = id;
    if (id != 0)
        object.Load();
}

} // namespace

// ---- Lines

TStockTransferDynamicLocationStock::TStockTransferDynamicLocationStock() { Clear(); }

const TDeclaration<TStockTransferDynamicLocationStock>& TStockTransferDynamicLocationStock::Declaration()
{
    static const TDeclaration<TStockTransferDynamicLocationStock> d{QString()}; // in memory only
    return d;
}

void TStockTransferDynamicLocationStock::Clear()
{
    TDeclaredObject::Clear();
    BaseUnitQuantity = 0;
    DestQOHAssigned = SourceQOHAssigned = ParLevelAssigned = false;
    for (TStockQuantity* q : {&Quantity, &DestQuantityOnHand, &SourceQuantityOnHand, &ParLevel, &DisplayQuantity}) {
        q->Clear();
        q->Stock->Clear();
        q->Amount = 0; // a new line moves nothing until told
    }
}

void TStockTransferDynamicLocationStock::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    auto* s = dynamic_cast<const TStockTransferDynamicLocationStock*>(source);
    if (!s || s == this)
        return;
    BaseUnitQuantity = s->BaseUnitQuantity;
    DestQOHAssigned = s->DestQOHAssigned;
    SourceQOHAssigned = s->SourceQOHAssigned;
    ParLevelAssigned = s->ParLevelAssigned;
    DisplayUnit = s->DisplayUnit;
    Quantity.Assign(s->Quantity);
    DestQuantityOnHand.Assign(s->DestQuantityOnHand);
    SourceQuantityOnHand.Assign(s->SourceQuantityOnHand);
    ParLevel.Assign(s->ParLevel);
    DisplayQuantity.Assign(s->DisplayQuantity);
}

void TStockTransferDynamicLocationStock::SetStock(const TStock& stock)
{
    for (TStockQuantity* q : {&Quantity, &DestQuantityOnHand, &SourceQuantityOnHand, &ParLevel, &DisplayQuantity})
        q->Stock->Assign(&stock);
}

void TStockTransferDynamicLocationStock::AssignQOH(const QList<TStockAmountRow>& rows)
{
    DestQuantityOnHand.Amount = LastAmount(rows, Quantity.Stock->ID, 0);
    DestQOHAssigned = true;
}

void TStockTransferDynamicLocationStock::AssignQOHSource(const QList<TStockAmountRow>& rows)
{
    SourceQuantityOnHand.Amount = LastAmount(rows, Quantity.Stock->ID, 0);
    SourceQOHAssigned = true;
}

void TStockTransferDynamicLocationStock::AssignParLevel(const QList<TStockAmountRow>& rows)
{
    ParLevel.Amount = LastAmount(rows, Quantity.Stock->ID, ParLevel.Amount);
    ParLevelAssigned = true;
}

TStockTransferDynamicLocationStock* TmgrStockTransferDynamicLocationStock::AddTransferItem(const TStock* stock, double amount,
                                                                                            double baseAmount, bool setAmounts,
                                                                                            TEnumStockUnitType unit)
{
    TStockTransferDynamicLocationStock* line = nullptr;
    if (stock) {
        line = ObjectByStockID(stock->ID);
        if (!line) {
            line = Add();
            line->SetStock(*stock);
        }
        if (line->IsRemoved())
            line->SetUnRemoved();
        if (setAmounts) {
            line->Quantity.Amount = amount;
            line->BaseUnitQuantity = baseAmount;
        }
    } else {
        line = Add();
    }
    if (unit != suUnknown)
        line->SetDisplayUnits(unit);
    return line;
}

// ---- Destinations

TStockTransferDynamicLocation::TStockTransferDynamicLocation() : Location(std::make_unique<TLocation>()) {}
TStockTransferDynamicLocation::~TStockTransferDynamicLocation() = default;

const TDeclaration<TStockTransferDynamicLocation>& TStockTransferDynamicLocation::Declaration()
{
    static const TDeclaration<TStockTransferDynamicLocation> d{QString()}; // in memory only
    return d;
}

void TStockTransferDynamicLocation::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    if (auto* s = dynamic_cast<const TStockTransferDynamicLocation*>(source); s && s != this) {
        Location->Assign(s->Location.get());
        TransferID = s->TransferID;
    }
}

void TStockTransferDynamicLocation::CreateSubjects()
{
    Lines = std::make_unique<TmgrStockTransferDynamicLocationStock>();
    TBASEObject::CreateSubjects();
}

void TStockTransferDynamicLocation::DestroySubjects()
{
    Lines.reset();
    TBASEObject::DestroySubjects();
}

void TStockTransferDynamicLocation::AssignSubjects(const TBASEObject* source)
{
    if (auto* s = dynamic_cast<const TStockTransferDynamicLocation*>(source); s && s != this) {
        if (s->Lines)
            GetLines().Assign(s->Lines.get());
        TransferID = s->TransferID;
    }
}

TmgrStockTransferDynamicLocationStock& TStockTransferDynamicLocation::GetLines()
{
    if (!Lines)
        CreateSubjects();
    return *Lines;
}

void TStockTransferDynamicLocation::SetDisplayUnits(TEnumStockUnitType unit)
{
    TmgrStockTransferDynamicLocationStock& lines = GetLines();
    for (int i = 0; i < lines.GetCount(); ++i)
        lines.GetItem(i)->SetDisplayUnits(unit);
}

bool TStockTransferDynamicLocation::CalculateQOH()
{
    TmgrStockTransferDynamicLocationStock& lines = GetLines();
    QList<int> ids;
    for (int i = 0; i < lines.GetCount(); ++i)
        if (!lines.GetItem(i)->DestQOHAssigned)
            ids << lines.GetItem(i)->Quantity.Stock->ID;
    if (ids.isEmpty())
        return false;
    const QList<TStockAmountRow> rows = ReadLocationStock(Location->ID, ids);
    for (int i = 0; i < lines.GetCount(); ++i)
        if (!lines.GetItem(i)->DestQOHAssigned)
            lines.GetItem(i)->AssignQOH(rows);
    return true;
}

bool TStockTransferDynamicLocation::CalculateParLevel(int eventTypeID)
{
    TmgrStockTransferDynamicLocationStock& lines = GetLines();
    QList<int> ids;
    for (int i = 0; i < lines.GetCount(); ++i)
        if (!lines.GetItem(i)->ParLevelAssigned)
            ids << lines.GetItem(i)->Quantity.Stock->ID;
    if (ids.isEmpty())
        return false;
    const QString table = QStringLiteral("tblEventTypeLocationStock");
    QList<TStockAmountRow> rows;
    if (VenueTableExists(table))
        rows = ReadStockRows(QStringLiteral("TStockTransferDynamicLocation.CalculateParLevel"),
                             BoSql{QStringLiteral("select StockID, ParLevel from tblEventTypeLocationStock"),
                                   QStringLiteral("where EventTypeID = ? and LocationID = ?")}
                                 .Bind(eventTypeID)
                                 .Bind(Location->ID),
                             ids, QStringLiteral("ParLevel"));
    else
        LogActivity(QStringLiteral("TStockTransferDynamicLocation.CalculateParLevel: %1 does not exist, not handled").arg(table));
    for (int i = 0; i < lines.GetCount(); ++i)
        lines.GetItem(i)->AssignParLevel(rows);
    return true;
}

void TStockTransferDynamicLocation::DoAutoPopulate(TEnumStockUnitType unit, int stockFamilyID)
{
    if (!AutoPopulated)
        AutoPopulateWith(AutoPopulateStock(stockFamilyID != 0 ? stockFamilyID : Location->StockFamilyID), unit);
}

std::vector<std::unique_ptr<TStock>> TStockTransferDynamicLocation::AutoPopulateStock(int stockFamilyID)
{
    BoSql sql{QStringLiteral("select S.ID from tblStock S, tblStockFamilyItem F"),
              QStringLiteral("where F.FamilyID = ? and S.ID = F.StockID and S.StockType in ('S', 'T')"),
              QStringLiteral("  and ISNULL(S.IsDeleted, 'N') <> 'Y' order by S.ID")};
    sql.Bind(stockFamilyID);
    QList<int> ids;
    if (auto q = BoRun(QStringLiteral("TStockTransferDynamicLocation.DoAutoPopulate"), sql); q && q->IsSuccessful())
        for (q->First(); !q->Eof(); q->Next())
            ids << q->FieldByName(QStringLiteral("ID")).AsInteger();
    std::vector<std::unique_ptr<TStock>> stock;
    for (int id : ids) {
        auto item = std::make_unique<TStock>();
        item->ID = id;
        item->Load();
        stock.push_back(std::move(item));
    }
    return stock;
}

void TStockTransferDynamicLocation::AutoPopulateWith(const std::vector<std::unique_ptr<TStock>>& stock, TEnumStockUnitType unit)
{
    if (AutoPopulated)
        return;
    for (const auto& item : stock)
        AddTransferItem(item.get(), 0, 0, false, unit);
    AutoPopulated = true;
}

// ---- The transfer

TStockTransferDynamic::TStockTransferDynamic()
    : Organization(std::make_unique<TOrganization>()), DestEvent(std::make_unique<TEvent>()),
      SourceLocation(std::make_unique<TLocation>()), SourceClerk(std::make_unique<TClerk>()),
      DestClerk(std::make_unique<TClerk>())
{
    Clear();
}

TStockTransferDynamic::~TStockTransferDynamic() = default;

const TDeclaration<TStockTransferDynamic>& TStockTransferDynamic::Declaration()
{
    static const TDeclaration<TStockTransferDynamic> d{QStringLiteral("tblStockTransfer")}; // never written itself
    return d;
}

void TStockTransferDynamic::Clear()
{
    TDeclaredObject::Clear();
    Ref.clear();
    SourceComments.clear();
    TransferType = ttInternal;
    TransferState = tsNew;
    DestDate = ActualDate = QDateTime();
    Organization->Clear();
    DestEvent->Clear();
    SourceLocation->Clear();
    SourceClerk->Clear();
    DestClerk->Clear();
}

void TStockTransferDynamic::Assign(const TBASEObject* source)
{
    TDeclaredObject::Assign(source);
    auto* s = dynamic_cast<const TStockTransferDynamic*>(source);
    if (!s || s == this)
        return;
    Ref = s->Ref;
    TransferType = s->TransferType;
    TransferState = s->TransferState;
    SourceComments = s->SourceComments;
    DestDate = s->DestDate;
    ActualDate = s->ActualDate;
    Organization->Assign(s->Organization.get());
    DestEvent->Assign(s->DestEvent.get());
    SourceLocation->Assign(s->SourceLocation.get());
    SourceClerk->Assign(s->SourceClerk.get());
    DestClerk->Assign(s->DestClerk.get());
}

void TStockTransferDynamic::CreateSubjects()
{
    Locations = std::make_unique<TmgrStockTransferDynamicLocation>();
    TBASEObject::CreateSubjects();
}

void TStockTransferDynamic::DestroySubjects()
{
    Locations.reset();
    TBASEObject::DestroySubjects();
}

void TStockTransferDynamic::AssignSubjects(const TBASEObject* source)
{
    if (auto* s = dynamic_cast<const TStockTransferDynamic*>(source); s && s != this && s->Locations)
        GetLocations().Assign(s->Locations.get());
}

TmgrStockTransferDynamicLocation& TStockTransferDynamic::GetLocations()
{
    if (!Locations)
        CreateSubjects();
    return *Locations;
}

TStockTransferDynamicLocation* TStockTransferDynamic::SetDestLocation(int locationID, bool selected,
                                                                      const TOnAddStock& onAddStock,
                                                                      const TOnReplicateStock& onReplicate, bool noNewTab,
                                                                      int copyMode)
{
    TmgrStockTransferDynamicLocation& entries = GetLocations();
    TStockTransferDynamicLocation* entry = entries.ObjectByLocationID(locationID);
    if (entry) {
        if (selected)
            entry->SetUnRemoved();
        else
            entry->SetRemoved();
    } else if (selected) {
        entry = entries.Add();
        LoadIfKeyed(*entry->Location, locationID);
        entry->GetLines();
        if ((copyMode == 1 || copyMode == 2) && entries.GetCount() > 1) {
            TmgrStockTransferDynamicLocationStock& first = entries.GetItem(0)->GetLines();
            for (int i = 0; i < first.GetCount(); ++i) {
                const TStockTransferDynamicLocationStock* line = first.GetItem(i);
                entry->AddTransferItem(line->Quantity.Stock.get(), line->Quantity.Amount, line->BaseUnitQuantity, copyMode == 2);
            }
        }
    }
    if (!entry)
        return nullptr;
    if (!entry->HasTab && selected && !noNewTab) {
        entry->HasTab = true;
        entry->OnAddStock = onAddStock;
        entry->OnReplicateStock = onReplicate;
        entry->TabShown = true;
    } else if (entry->HasTab) {
        entry->TabShown = selected;
    }
    return entry;
}

void TStockTransferDynamic::AddTransferItem(const TStock& stock, double amount, double baseAmount, bool setAmounts,
                                            TEnumStockUnitType unit)
{
    TmgrStockTransferDynamicLocation& entries = GetLocations();
    for (int i = 0; i < entries.GetCount(); ++i)
        entries.GetItem(i)->AddTransferItem(&stock, amount, baseAmount, setAmounts, unit);
}

void TStockTransferDynamic::AddTransferItem(int stockID, double amount, double baseAmount, bool setAmounts,
                                            TEnumStockUnitType unit)
{
    TStock stock;
    LoadIfKeyed(stock, stockID);
    AddTransferItem(stock, amount, baseAmount, setAmounts, unit);
}

void TStockTransferDynamic::SetDisplayUnits(TEnumStockUnitType unit)
{
    TmgrStockTransferDynamicLocation& entries = GetLocations();
    for (int i = 0; i < entries.GetCount(); ++i)
        entries.GetItem(i)->SetDisplayUnits(unit);
}

bool TStockTransferDynamic::HasTransferItems() const
{
    if (!Locations)
        return false;
    for (int i = 0; i < Locations->GetCount(); ++i) {
        const TStockTransferDynamicLocation* entry = Locations->GetItem(i);
        if (entry->IsRemoved() || !entry->Lines)
            continue;
        for (int j = 0; j < entry->Lines->GetCount(); ++j)
            if (!entry->Lines->GetItem(j)->IsRemoved())
                return true;
    }
    return false;
}

void TStockTransferDynamic::ImportHeader(const TStockTransfer& transfer, bool loadClerks)
{
    Organization->Clear();
    Organization->ID = transfer.Organization->ID;
    LoadIfKeyed(*DestEvent, transfer.DestEvent->ID);
    Ref = transfer.Ref;
    TransferType = transfer.TransferType;
    TransferState = transfer.TransferState;
    SourceComments = transfer.SourceComments;
    DestDate = transfer.DestDate;
    ActualDate = transfer.ActualDate;
    LoadIfKeyed(*SourceLocation, transfer.SourceLocation->ID);
    for (auto [clerk, id] : {std::pair{SourceClerk.get(), transfer.SourceClerk->ID}, {DestClerk.get(), transfer.DestClerk->ID}}) {
        clerk->Clear();
        clerk->ID = id;
        if (loadClerks && id != 0)
            clerk->Load();
    }
    LoadIfKeyed(*Organization, Organization->ID);
}

void TStockTransferDynamic::ImportItems(const TStockTransfer& transfer, bool selected, bool asNew, bool negate,
                                        bool setDisplay)
{
    TStockTransferDynamicLocation* entry = SetDestLocation(transfer.DestLocation->ID, selected);
    if (!entry)
        return;
    if (!asNew)
        entry->TransferID = transfer.ID;
    // Items as stored; a transfer not yet loaded reads its items here.
    auto& source = const_cast<TStockTransfer&>(transfer).GetItems();
    for (int i = 0; i < source.GetCount(); ++i) {
        const TStockTransferItem* item = source.GetItem(i);
        TStockTransferDynamicLocationStock* line = entry->GetLines().Add();
        TStock stock;
        LoadIfKeyed(stock, item->Stock->ID);
        line->SetStock(stock);
        if (setDisplay)
            line->DisplayQuantity.Assign(line->Quantity);
        line->Quantity.Amount = negate ? -item->BaseUnitQty : item->BaseUnitQty;
        if (!asNew)
            line->ID = item->ID;
    }
}

void TStockTransferDynamic::ImportTransfer(const TStockTransfer& transfer, bool selected, bool asNew, bool negate)
{
    ImportHeader(transfer, true);
    ImportItems(transfer, selected, asNew, negate, false);
}

void TStockTransferDynamic::ImportTransfers(const TmgrStockTransfer& transfers, bool selected, bool asNew, bool negate)
{
    if (transfers.GetCount() == 0)
        return;
    ImportHeader(*transfers.GetItem(0), false);
    for (int i = 0; i < transfers.GetCount(); ++i)
        ImportItems(*transfers.GetItem(i), selected, asNew, negate, true);
}

void TStockTransferDynamic::CalculateQOH()
{
    int eventTypeID = 0;
    if (DestEvent->ID != 0) {
        if (const TEventType* type = DestEvent->GetEventType())
            eventTypeID = type->ID;
    } else {
        TmgrEventType types;
        if (const TEventType* type = types.DefaultEventType())
            eventTypeID = type->ID;
    }
    TmgrStockTransferDynamicLocation& entries = GetLocations();
    for (int i = 0; i < entries.GetCount(); ++i) {
        entries.GetItem(i)->CalculateQOH();
        if (eventTypeID != 0)
            entries.GetItem(i)->CalculateParLevel(eventTypeID);
    }
    if (SourceLocation->ID == 0)
        return;
    QList<int> ids;
    QList<TStockTransferDynamicLocationStock*> waiting;
    for (int i = 0; i < entries.GetCount(); ++i) {
        TmgrStockTransferDynamicLocationStock& lines = entries.GetItem(i)->GetLines();
        for (int j = 0; j < lines.GetCount(); ++j)
            if (TStockTransferDynamicLocationStock* line = lines.GetItem(j); !line->SourceQOHAssigned) {
                waiting << line;
                if (!ids.contains(line->Quantity.Stock->ID))
                    ids << line->Quantity.Stock->ID;
            }
    }
    if (ids.isEmpty())
        return;
    const QList<TStockAmountRow> rows = ReadLocationStock(SourceLocation->ID, ids);
    for (TStockTransferDynamicLocationStock* line : waiting)
        line->AssignQOHSource(rows);
}

void TStockTransferDynamic::ExportTransfers(TmgrStockTransfer& transfers) const
{
    if (!Locations)
        return;
    for (int i = 0; i < Locations->GetCount(); ++i) {
        const TStockTransferDynamicLocation* entry = Locations->GetItem(i);
        if (entry->IsRemoved())
            continue;
        TStockTransfer* t = transfers.Add();
        t->ID = entry->TransferID;
        MarkStored(*t);
        t->Ref = Ref;
        t->TransferState = TransferState;
        t->TransferType = TransferType;
        t->DestDate = DestDate;
        t->ActualDate = ActualDate;
        t->SourceComments = SourceComments;
        t->Organization->ID = Organization->ID;
        t->DestEvent->ID = DestEvent->ID;
        t->SourceLocation->ID = SourceLocation->ID;
        t->SourceClerk->ID = SourceClerk->ID;
        t->DestClerk->ID = DestClerk->ID;
        t->DestLocation->ID = entry->Location->ID;
        t->CreateSubjects();
        if (!entry->Lines)
            continue;
        for (int j = 0; j < entry->Lines->GetCount(); ++j) {
            const TStockTransferDynamicLocationStock* line = entry->Lines->GetItem(j);
            TStockTransferItem* item = t->Items->Add();
            item->Owner = t;
            item->ID = line->ID;
            MarkStored(*item);
            item->Stock->ID = line->Quantity.Stock->ID;
            // A removed line is kept with nothing moved, so a stored item is updated to 0.
            item->BaseUnitQty = line->IsRemoved() ? 0 : line->TransferAmount();
        }
        t->Items->SetChanged();
    }
}

// ---- The file form

namespace {

const QString kHeader = QStringLiteral("TRANSFER");
const QString kDest = QStringLiteral("DEST");
const QString kItem = QStringLiteral("ITEM");

QString Escape(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
}

// Nothing when an escape is not one of the four.
std::optional<QString> Unescape(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\')) {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        default: return std::nullopt;
        }
    }
    return out;
}

QString DateText(const QDateTime& d) { return d.isValid() ? d.toString(Qt::ISODateWithMs) : QString(); }

QString Number(double x) { return QString::number(x, 'g', 17); }

bool RowExists(const QString& table, int id)
{
    return BoScalar(QStringLiteral("TStockTransferDynamic.ImportTransferText"),
                    BoSql{QStringLiteral("select count(*) as N from ") + table + QStringLiteral(" where ID = ?")}.Bind(id),
                    QStringLiteral("N"))
               .toInt()
           > 0;
}

// The reading of one line; `fail` is set with the reason at the first fault.
struct TLineReader {
    QStringList fields;
    QString fail;

    int Key(int i, const char* what, bool zeroAllowed)
    {
        bool ok = false;
        const int v = fields[i].toInt(&ok);
        if (fail.isEmpty() && (!ok || v < 0 || (v == 0 && !zeroAllowed)))
            fail = QStringLiteral("%1 \"%2\" is not a valid key").arg(QLatin1String(what), fields[i]);
        return v;
    }
    double Amount(int i, const char* what)
    {
        bool ok = false;
        const double v = fields[i].toDouble(&ok);
        if (fail.isEmpty() && (!ok || !std::isfinite(v)))
            fail = QStringLiteral("%1 \"%2\" is not a number").arg(QLatin1String(what), fields[i]);
        return v;
    }
    QDateTime Date(int i, const char* what)
    {
        if (fields[i].isEmpty())
            return {};
        const QDateTime d = QDateTime::fromString(fields[i], Qt::ISODateWithMs);
        if (fail.isEmpty() && !d.isValid())
            fail = QStringLiteral("%1 \"%2\" is not a date").arg(QLatin1String(what), fields[i]);
        return d;
    }
    QString Text(int i)
    {
        const auto t = Unescape(fields[i]);
        if (fail.isEmpty() && !t)
            fail = QStringLiteral("text \"%1\" has a broken escape").arg(fields[i]);
        return t.value_or(QString());
    }
};

} // namespace

QString TStockTransferDynamic::ExportTransferText() const
{
    QStringList lines;
    lines << QStringList{kHeader,
                         Escape(Ref),
                         QString::number(int(TransferType)),
                         ReturnStockTransferStateAsChar(TransferState),
                         DateText(DestDate),
                         DateText(ActualDate),
                         QString::number(Organization->ID),
                         QString::number(DestEvent->ID),
                         QString::number(SourceLocation->ID),
                         QString::number(SourceClerk->ID),
                         QString::number(DestClerk->ID),
                         Escape(SourceComments)}
                 .join(QLatin1Char('\t'));
    if (Locations)
        for (int i = 0; i < Locations->GetCount(); ++i) {
            const TStockTransferDynamicLocation* entry = Locations->GetItem(i);
            if (entry->IsRemoved())
                continue;
            lines << kDest + QLatin1Char('\t') + QString::number(entry->Location->ID);
            if (entry->Lines)
                for (int j = 0; j < entry->Lines->GetCount(); ++j)
                    if (const TStockTransferDynamicLocationStock* line = entry->Lines->GetItem(j); !line->IsRemoved())
                        lines << QStringList{kItem, QString::number(line->Quantity.Stock->ID), Number(line->Quantity.Amount),
                                             Number(line->BaseUnitQuantity)}
                                     .join(QLatin1Char('\t'));
        }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool TStockTransferDynamic::ImportTransferText(const QString& text, QString* error)
{
    // Read into a fresh transfer; this one changes only once the whole text has been read.
    TStockTransferDynamic read;
    TStockTransferDynamicLocation* entry = nullptr;
    bool haveHeader = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString raw = lines[n];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        if (raw.trimmed().isEmpty())
            continue;
        TLineReader r{raw.split(QLatin1Char('\t')), {}};
        const QString& kind = r.fields[0];
        const qsizetype expected = kind == kHeader ? 12 : kind == kDest ? 2 : kind == kItem ? 4 : -1;
        if (expected < 0)
            r.fail = QStringLiteral("unknown record \"%1\"").arg(kind.left(40));
        else if (r.fields.size() != expected)
            r.fail = QStringLiteral("%1 has %2 fields, %3 expected").arg(kind).arg(r.fields.size()).arg(expected);
        else if (kind == kHeader) {
            if (haveHeader)
                r.fail = QStringLiteral("a second transfer header");
            haveHeader = true;
            read.Ref = r.Text(1);
            const int type = r.Key(2, "type", true);
            if (r.fail.isEmpty() && type > int(ttExternal))
                r.fail = QStringLiteral("type \"%1\" is not a transfer type").arg(r.fields[2]);
            read.TransferType = QStockTransferType(type);
            if (r.fail.isEmpty() && ReturnStockTransferStateAsChar(ReturnCharAsStockTransferState(r.fields[3])) != r.fields[3])
                r.fail = QStringLiteral("state \"%1\" is not a transfer state").arg(r.fields[3]);
            read.TransferState = ReturnCharAsStockTransferState(r.fields[3]);
            read.DestDate = r.Date(4, "destination date");
            read.ActualDate = r.Date(5, "actual date");
            read.Organization->ID = r.Key(6, "organisation", true);
            read.DestEvent->ID = r.Key(7, "event", true);
            read.SourceLocation->ID = r.Key(8, "source location", false);
            read.SourceClerk->ID = r.Key(9, "source clerk", true);
            read.DestClerk->ID = r.Key(10, "destination clerk", true);
            read.SourceComments = r.Text(11);
            if (r.fail.isEmpty() && !RowExists(QStringLiteral("tblLocation"), read.SourceLocation->ID))
                r.fail = QStringLiteral("source location %1 does not exist").arg(read.SourceLocation->ID);
        } else if (!haveHeader) {
            r.fail = QStringLiteral("%1 before the transfer header").arg(kind);
        } else if (kind == kDest) {
            const int location = r.Key(1, "destination", false);
            if (r.fail.isEmpty() && read.GetLocations().ObjectByLocationID(location))
                r.fail = QStringLiteral("destination %1 is given twice").arg(location);
            else if (r.fail.isEmpty() && !RowExists(QStringLiteral("tblLocation"), location))
                r.fail = QStringLiteral("destination %1 does not exist").arg(location);
            else if (r.fail.isEmpty())
                entry = read.SetDestLocation(location, true, {}, {}, true);
        } else if (!entry) {
            r.fail = QStringLiteral("ITEM before any destination");
        } else {
            const int stockID = r.Key(1, "stock item", false);
            const double amount = r.Amount(2, "quantity");
            const double base = r.Amount(3, "base quantity");
            TStock stock;
            if (r.fail.isEmpty() && entry->GetLines().ObjectByStockID(stockID))
                r.fail = QStringLiteral("stock item %1 is given twice for one destination").arg(stockID);
            else if (r.fail.isEmpty()) {
                LoadIfKeyed(stock, stockID);
                if (!RowExists(QStringLiteral("tblStock"), stockID))
                    r.fail = QStringLiteral("stock item %1 does not exist").arg(stockID);
                else
                    entry->AddTransferItem(&stock, amount, base, true);
            }
        }
        if (!r.fail.isEmpty()) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(r.fail);
            return false;
        }
    }
    if (!haveHeader) {
        if (error)
            *error = QStringLiteral("no transfer header");
        return false;
    }
    Assign(&read);
    Locations = std::move(read.Locations);
    return true;
}

int ImportStockTransferFile(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        const QString text = QStringLiteral("Stock transfer file \"%1\": %2; nothing posted").arg(path, why);
        LogActivity(text);
        if (error)
            *error = text;
        return -1;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    constexpr qint64 kMaxFileSize = 16 * 1024 * 1024; // far beyond any transfer; refuses a stray file
    if (file.size() > kMaxFileSize)
        return fail(QStringLiteral("larger than %1 bytes").arg(kMaxFileSize));
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return fail(QStringLiteral("not UTF-8 text"));
    TStockTransferDynamic transfer;
    QString why;
    if (!transfer.ImportTransferText(text, &why))
        return fail(why);
    TmgrStockTransfer transfers;
    transfer.ExportTransfers(transfers);
    try {
        SaveTogether([&] {
            for (int i = 0; i < transfers.GetCount(); ++i)
                transfers.GetItem(i)->Save();
            return true;
        });
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    LogActivity(QStringLiteral("Stock transfer file \"%1\": %2 transfers stored").arg(path).arg(transfers.GetCount()));
    return transfers.GetCount();
}

bool ExportStockTransferFile(const TStockTransferDynamic& transfer, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(transfer.ExportTransferText().toUtf8()) < 0 || !file.commit()) {
        LogActivity(QStringLiteral("Stock transfer file \"%1\" cannot be written (%2)").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace bv
