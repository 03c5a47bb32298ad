// The consolidated clerk takings report. Values reaching SQL are bound; money carries the
// site's currency sign.

#include "dataaccess/consolidated_takings.h"
#include "dataaccess/global_database.h"

#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/gateway.h"
#include "framework/query.h"
#include "objects/sales/clerk.h"
#include "objects/venue/department.h"
#include "objects/venue/location.h"
#include "objects/venue/organization.h"

#include <cmath>

namespace bv {

namespace {

QString Money(double amount)
{
    const double cents = std::round(amount * 100);
    return TdsdDozurIdoager::SystemCurrencySymbol() + (cents < 0 ? QStringLiteral("-") : QString()) +
           QString::number(std::abs(cents) / 100.0, 'f', 2);
}

QString TenderLine(int count, const QString& name, double amount)
{
    return QString::number(count).rightJustified(5, QLatin1Char(' ')) + QStringLiteral("x ") +
           name.left(16).leftJustified(16, QLatin1Char(' ')) + Money(amount).rightJustified(9, QLatin1Char(' '));
}

BoQueryPtr Run(const QString& label, const BoSql& sql) { return BoExecuteOn(GlobalDirector(), label, sql); }

// The takings condition: the event and location, and the clerk when one is given.
BoSql Takings(const QString& select, int eventID, int clerkID, int locationID)
{
    BoSql sql{select};
    sql.Add(QStringLiteral("where E.EventID = ? and E.LocationID = ?"), eventID).Bind(locationID);
    if (clerkID != 0)
        sql.Add(QStringLiteral("  and E.ClerkID = ?"), clerkID);
    return sql;
}

bool Unprocessed(int clerkLogicalID)
{
    return !Run(QStringLiteral("Query_tblCapturedSaleNew_ExistClerkLogicalID"),
                BoSql{QStringLiteral("select ID from tblCapturedSaleNew where ConvertState <> 'F' and ClerkLogicalID = ?")}.Bind(
                    clerkLogicalID))
                ->IsEmpty();
}

} // namespace

TReportConsolidated::TReportConsolidated() : Clerk(std::make_unique<TClerk>()) {}
TReportConsolidated::~TReportConsolidated() = default;

void TReportConsolidated::LoadFromEventTillClerkMedia(int eventID, int clerkID, int locationID)
{
    Lines.clear();
    struct Row {
        int ID, LogicalID;
        QString Description;
        bool Card;
        int Count = 0;
        double Amount = 0;
        bool Taken = false;
    };
    std::vector<Row> media;
    for (auto q = Run(QStringLiteral("TmgrMedia"),
                      BoSql{QStringLiteral("select ID, LogicalID, Description, IsCreditCard from tblMedia order by ID")});
         !q->Eof(); q->Next())
        media.push_back({q->Field(0).AsInteger(), q->Field(1).AsInteger(), q->Field(2).AsString(), q->Field(3).AsBoolean()});
    double total = 0;
    auto sums = Run(QStringLiteral("TmgrEventTillClerkMedia"),
                    Takings(QStringLiteral("select E.MediaID, sum(E.Qty), sum(E.Amount) from tblEventTillClerkMedia E"), eventID,
                            clerkID, locationID)
                        .Add(QStringLiteral("group by E.MediaID")));
    for (; !sums->Eof(); sums->Next())
        for (Row& m : media)
            if (m.ID == sums->Field(0).AsInteger()) {
                m.Count = sums->Field(1).AsInteger();
                m.Amount = sums->Field(2).AsFloat();
                m.Taken = true;
                if (!((m.LogicalID >= 65496 && m.LogicalID <= 65503) || m.LogicalID == 65523))
                    total += m.Amount;
            }
    CashCount = ChangeCount = 0;
    CashAmount = ChangeAmount = 0;
    for (const Row& m : media) {
        if (m.LogicalID == 1) {
            CashCount += m.Count;
            CashAmount += m.Amount;
        } else if (m.LogicalID == 9996) {
            ChangeCount += m.Count;
            ChangeAmount += m.Amount;
        }
    }
    if (CashAmount + ChangeAmount != 0)
        Lines << TenderLine(CashCount, QStringLiteral("Cash"), CashAmount + ChangeAmount);
    for (const Row& m : media)
        if (m.LogicalID != 1 && m.LogicalID != 9996 && m.LogicalID != 65503 && m.LogicalID != 65523 && !m.Card && m.Taken)
            Lines << TenderLine(m.Count, m.Description, m.Amount);
    // The card types: one line per card media that took money.
    QStringList cards;
    for (const Row& m : media)
        if (m.Card && m.Taken)
            cards << TenderLine(m.Count, m.Description, m.Amount);
    if (!cards.isEmpty())
        Lines << QStringLiteral("Creditcards") << cards;
    Lines << QStringLiteral("Total             ") + Money(total).rightJustified(14, QLatin1Char(' '));
    Redeemed = 0;
    for (const Row& m : media)
        if (m.LogicalID == 65523) {
            Lines << TenderLine(m.Count, m.Description, m.Amount);
            Redeemed -= m.Amount;
        }
    TLocation location;
    location.ID = locationID;
    if (locationID != 0)
        location.Load();
    TDepartment department;
    department.ID = location.DepartmentID;
    if (department.ID != 0)
        department.Load();
    TOrganization organization;
    organization.ID = department.OrganizationID;
    const QString option = organization.ID != 0 ? organization.GetSystemOptionByID_Query(218) : QString();
    if (option != QLatin1String("N"))
        Lines << QStringLiteral("Redeemed          ") + Money(CashAmount + ChangeAmount - Redeemed).rightJustified(14, QLatin1Char(' '));
}

TReportConsolidated* TmgrReportConsolidated::Add()
{
    items_.push_back(std::make_unique<TReportConsolidated>());
    return items_.back().get();
}

TReportConsolidated* TmgrReportConsolidated::ObjectByClerkID(int clerkID)
{
    if (clerkID >= 0)
        for (const auto& r : items_)
            if (r->Clerk->ID == clerkID)
                return r.get();
    TReportConsolidated* row = Add();
    row->Clerk->ID = clerkID;
    row->Clerk->Load();
    return row;
}

TReportConsolidated* TmgrReportConsolidated::ObjectByClerkLogicalID(int logicalID)
{
    for (const auto& r : items_)
        if (r->Clerk->LogicalID == logicalID)
            return r.get();
    TReportConsolidated* row = Add();
    row->Clerk->LogicalID = logicalID;
    row->Clerk->LoadByKey = true;
    row->Clerk->Load();
    return row;
}

void TmgrReportConsolidated::LoadByEventLocation(int eventID, int locationID, QStringList& lines)
{
    BoSql sql{QStringLiteral("select ETCM.ClerkID from tblEventTillClerkMedia ETCM join tblClerk C on (C.ID = ETCM.ClerkID)")};
    sql.Add(QStringLiteral("where ETCM.EventID = ? and ETCM.LocationID = ?"), eventID)
        .Bind(locationID)
        .Add(QStringLiteral("group by ETCM.ClerkID order by ETCM.ClerkID"));
    QList<int> clerks;
    for (auto q = Run(QStringLiteral("TmgrReportConsolidated.LoadByEventLocation"), sql); !q->Eof(); q->Next())
        clerks << q->Field(0).AsInteger();
    for (int clerkID : clerks) {
        TReportConsolidated* row = ObjectByClerkID(clerkID);
        row->LoadFromEventTillClerkMedia(eventID, clerkID, locationID);
        lines << QString() << QStringLiteral("Clerk: ") + row->Clerk->DisplayString();
        if (Unprocessed(row->Clerk->LogicalID))
            lines << QStringLiteral("**Unprocessed sales in system **");
        lines << row->Lines;
    }
    TReportConsolidated* whole = Add();
    whole->LoadFromEventTillClerkMedia(eventID, 0, locationID);
    lines << QString() << QStringLiteral("LOCATION TOTALS") << whole->Lines;
}

} // namespace bv
