#include "downloads/location_records.h"

#include "objects/venue/object_caches.h"

#include "core/bits.h"
#include "core/field_readers.h"
#include "core/record_defaults.h"
#include "downloads/record_helpers.h"
#include "downloads/site_options.h"
#include "framework/bo_sql.h"
#include "objects/sales/member.h"
#include "objects/sales/tag.h"
#include "objects/venue/department.h"
#include "objects/venue/location.h"
#include "objects/venue/location_links.h"
#include "objects/venue/object_caches.h"
#include "objects/venue/organization.h"
#include "objects/venue/port_type.h"
#include "objects/venue/seat_assignment.h"
#include "objects/venue/till.h"
#include "objects/venue/till_messages.h"
#include "platform/text8.h"

namespace bv {

namespace {

QString MessageText(TTextMessage* message)
{
    if (!message || message->ID == 0)
        return {};
    if (!message->DB()->IsLoaded())
        message->Load();
    return message->DB()->IsLoaded() ? message->Description : QString();
}

template <std::size_t N>
void Text(char (&field)[N], const QString& text)
{
    WriteField(field, text);
}

} // namespace

int LogicalIDOfRow(const char* table, int id)
{
    if (id == 0)
        return 0;
    const QVariant v = BoScalar(QStringLiteral("Download ") + QLatin1String(table),
                                BoSql{QStringLiteral("select LogicalID from ") + QLatin1String(table) +
                                      QStringLiteral(" where ID = ?")}
                                    .Bind(id),
                                QStringLiteral("LogicalID"));
    return v.isValid() ? v.toInt() : 0;
}

void FillLocationRecord(TLocation& location, AreaStruct& r, int overrideID)
{
    r.ID = quint16(location.LogicalID);
    std::unique_ptr<TLocation> other;
    TLocation* from = &location;
    if (overrideID != 0 && overrideID != location.ID) {
        other = std::make_unique<TLocation>();
        other->ID = overrideID;
        other->Load();
        if (other->DB()->IsLoaded())
            from = other.get();
    }
    TLocation& l = *from;
    Text(r.Name, l.Description);
    r.DefaultPriceLevel = quint8(l.DefaultPriceLevelID);
    r.ClerkMode = quint8(l.GetClerkModeAsInteger());
    Text(r.IdleText, l.IdleText + MessageText(l.IdleTextMessage.get()));
    r.IdleDelay = l.IdleDelay;
    r.DisplayMode = quint8(l.GetIdleModeAsInteger());
    r.Scrollable = l.Scrollable;
    r.ScrollRate = l.ScrollRate;
    Text(r.ReceiptHeader, l.HeaderText + MessageText(l.HeaderTextMessage.get()));
    Text(r.ReceiptTrailer, l.TrailerText + MessageText(l.TrailerTextMessage.get()));
    r.RunningSubtotal = l.ShowRunningTotal;
    r.MemberLookup = quint8(l.GetMemberLookupModeAsInteger());
    Text(r.InputMask, l.DataInputMask);
    r.MasterTerminal = quint16(l.MasterTillLogicalID);
    r.SeparatorOption = l.FineDining ? 1 : 0;
    r.PrintPLU = l.PrintPLU;
    r.Reserved965[0] = l.LocationLogon;
    Text(r.InstructionHighlight, l.InEscapeSequence);
    Text(r.NormalHighlight, l.OutEscapeSequence);
    r.CashWarning = l.CashHigh;
    r.DataInputMode = quint8(l.GetDataInputModeAsInteger());
    r.ItemOverride = l.ItemOverride;
    r.GroupHeaders = l.PrintGroupHeader;

    ClearList10(r.PriceLevels);
    l.ActivateSubjects(true, false);
    if (l.PriceLevels)
        for (int i = 0; i < l.PriceLevels->GetCount(); ++i)
            AddToList10(r.PriceLevels, quint8(l.PriceLevels->GetItem(i)->LinkedID));
    for (int n = 0; n < 255; ++n) {
        SetFlagBit(n, r.MemberTypes);
        ClearFlagBit(n, r.Categories);
        SetFlagBit(n, r.ClerkTypes);
    }
    if (l.MemberTypes)
        for (int i = 0; i < l.MemberTypes->GetCount(); ++i)
            ClearFlagBit(l.MemberTypes->GetItem(i)->LinkedLogicalID % 256, r.MemberTypes);
    if (l.Rules)
        for (int i = 0; i < l.Rules->GetCount(); ++i)
            SetFlagBit(l.Rules->GetItem(i)->LinkedLogicalID % 256, r.Categories);
    if (l.ClerkTypes)
        for (int i = 0; i < l.ClerkTypes->GetCount(); ++i)
            ClearFlagBit(l.ClerkTypes->GetItem(i)->LinkedLogicalID % 256, r.ClerkTypes);
    if (l.MemberTypePriceLevels)
        for (int i = 0; i < l.MemberTypePriceLevels->GetCount(); ++i) {
            const TLocationMemberTypePriceLevel* e = l.MemberTypePriceLevels->GetItem(i);
            const int slot = e->MemberTypeLogicalID;
            if (slot < 0 || slot > 254)
                continue;
            r.MemberPriceLevels[slot] = e->PriceLevelType == ptOpenDrawer          ? 498
                                        : e->PriceLevelType == ptCurrentPriceLevel ? -1
                                                                                   : e->PriceLevelID;
        }
    r.Accounts = l.DataAccount;
    r.TipMode = quint8(l.EnableTip);
    r.CompulsoryLevel = l.CompulsoryPriceLevels;
    r.Family = 0;
    r.PLUPromoID = quint16(LogicalIDOfRow("tblPromoItem", l.PromoItemID));
    r.Word2710 = quint16(l.ManagerTillLogicalID);
    r.Word2712 = quint16(l.RetailPriceLevelID);
    r.StockFamily = l.StockFamilyID;
    r.Byte2720 = quint8(LogicalIDOfRow("tblMerchant", l.MerchantID));
    r.Byte2721 = l.Covers;
    r.Byte2722 = quint8(l.TipWarning);
    r.Byte2723 = l.TableLocking;
    r.SeatID = l.SeatAssignment ? l.SeatAssignment->ID : 0;
    r.DrinkHourlyLimit = quint8(l.DrinkHourlyLimit);
    r.DrinkDailyLimit = quint8(l.DrinkDailyLimit);
    r.DrinkMode = quint8(l.DrinkMode);
    r.Byte2732 = l.OverrideRounding;
    r.Byte2733 = quint8(l.RoundingMode);
    r.Word2734 = quint16(l.RoundingAmount);
    const QByteArray plus = l.ForcedPLUs.toLatin1();
    FieldCursor cursor = plus.constData();
    for (qint32& slot : r.Words2736) {
        uint32_t value = 0;
        if (!ParseU32Field(value, cursor, 0))
            break;
        slot = qint32(value);
    }
    r.SaleDrinkLimit = quint8(l.DrinkSaleLimit);
    if (l.IsZarodAvividod) {
        r.StockFamily = -1;
        r.MasterTerminal = 2;
    }
}

bool LoadLocationRecord(quint16 logicalID, AreaStruct& record)
{
    TLocation location;
    location.LogicalID = logicalID;
    location.LoadByKey = true;
    location.Reload();
    if (!location.DB()->IsLoaded() || location.IsDeleted)
        return false;
    FillLocationRecord(location, record, 0);
    return true;
}

TTerminalLocation LoadTillAndLocation(quint16 number)
{
    TTerminalLocation t;
    InitLocationRecord(t.Location);
    // From the till cache: every download of every till starts here.
    TTill till;
    till.LogicalID = number;
    TLocation location;
    TDepartment department;
    FindOrLoadTill(till, &location, &department);
    if (!till.DB()->IsLoaded())
        return t;
    t.TillLoaded = true;
    t.TerminalType = till.TerminalType ? till.TerminalType->ID : 0;
    t.Name = ToWin1252(till.Description).left(16);
    t.Version = quint32(till.Version);
    t.DoorDelay = till.DoorDelay;
    if (till.LocationID == 0 || !location.DB()->IsLoaded())
        return t;
    t.LocationLoaded = true;
    t.LocationDBID = location.ID;
    FillLocationRecord(location, t.Location, till.LocationOverrideID);
    if (location.DepartmentID != 0 && department.DB()->IsLoaded() && department.OrganizationID != 0) {
        const auto organisation = FindOrLoadOrganization(department.OrganizationID);
        if (organisation && organisation->DB()->IsLoaded()) {
            t.OrganisationOptions = OrganisationOptions(*organisation);
            t.OrganisationID = organisation->ID;
        }
    }
    return t;
}

void FillMemberRecord(TTag& tag, CustomerStruct& record)
{
    WriteField(record.Name, tag.Name, FieldEnd::Terminated);
    record.MemberID = tag.DB()->IsLoaded() ? quint32(tag.LogicalID) : 0;
    record.Limit = AmountToCents(tag.CreditLimit);
    const int type = tag.TagType->ID;
    record.Balance = type == 65531 || type == 65530 ? 0 : AmountToCents(tag.Balance);
    if (tag.MemberID == 0)
        return;
    TMember member;
    member.ID = tag.MemberID;
    member.Load();
    if (member.DB()->IsLoaded())
        record.Points = member.PointsObtained;
}

} // namespace bv
