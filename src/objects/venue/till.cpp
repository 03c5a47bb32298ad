#include "objects/venue/till.h"

#include "core/activity_log.h"
#include "core/till_update_kinds.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "objects/venue/location.h"
#include "objects/venue/till_update.h"
#include "platform/exception.h"

namespace bv {

namespace {

template <class E>
std::function<int(E)> Ordinal()
{
    return [](E e) { return int(e); };
}

template <class E>
std::function<E(const TBASEField&)> FromOrdinal(int last)
{
    return [last](const TBASEField& f) {
        const int n = f.AsInteger();
        return n >= 0 && n <= last ? E(n) : E(0);
    };
}

int LowWord(int portTypeID) { return portTypeID & 0xFFFF; }

} // namespace

// ---- TTillPortCategory

const TDeclaration<TTillPortCategory>& TTillPortCategory::Declaration()
{
    static const auto d = [] {
        TDeclaration<TTillPortCategory> d("tblTillPortCategory");
        d.Owner("TillPortID", &TTillPortCategory::Port).Integer("CategoryID", &TTillPortCategory::CategoryID);
        return d;
    }();
    return d;
}

void TTillPortCategory::Clear()
{
    TDeclaredObject::Clear();
    Selected = false;
}

void TTillPortCategory::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TTillPortCategory*>(source))
        Selected = o->Selected;
    TDeclaredObject::Assign(source);
}

bool TTillPortCategory::Save()
{
    if (!Selected)
        SetRemoved();
    return TDeclaredObject::Save();
}

void TmgrTillPortCategory::FilterSQL(BoSql& sql) const
{
    sql.Add(QStringLiteral("  ( TillPortID = ?)"), OwnerPort ? OwnerPort->ID : 0);
}

bool TmgrTillPortCategory::FilterMatches(const TBASEObject* object) const
{
    auto* o = static_cast<const TTillPortCategory*>(object);
    return OwnerPort && o->Port && o->Port->ID == OwnerPort->ID;
}

TTillPortCategory* TmgrTillPortCategory::ObjectByCategory(int categoryID) const
{
    return Find([&](const TTillPortCategory& c) { return c.CategoryID == categoryID; });
}

// ---- TTillPort

const TDeclaration<TTillPort>& TTillPort::Declaration()
{
    static const auto d = [] {
        using P = TTillPort;
        TDeclaration<P> d("tblTillPort");
        d.AuditKind = TDeleteKind::Code;
        d.Column({"TillID", 0, 'i',
                  [](const P& o) { return QVariant(o.Till && o.Till->ID != 0 ? o.Till->ID : o.TillID); }, nullptr,
                  [](P& o, const TBASEField& f) { o.TillID = f.AsInteger(); }, [](P& o) { o.TillID = 0; },
                  [](P& o, const P& s) { o.TillID = s.TillID; }})
            .Integer("ListPosition", &P::ListPosition)
            .Integer("PortNumber", &P::PortNumber)
            .Object("PortTypeID", &P::PortType, cfEager)
            .Integer("BaudRate", &P::BaudRate)
            .Integer("PDS", &P::PDS)
            .Integer("Delay", &P::Delay)
            .Integer("TimeOut", &P::TimeOut)
            .Boolean("CTS", &P::CTS)
            .Boolean("RTS", &P::RTS)
            .Object("PortType2ID", &P::PortType2, cfEager)
            .Boolean("ErrorDetection", &P::ErrorDetection)
            .Text("Description", &P::Description)
            .Text("WindowsPrinter", &P::WindowsPrinter)
            .Integer("StockFamilyID", &P::StockFamilyID)
            .Integer("GroupPrinting", &P::GroupPrinting);
        d.ListsWaitForRow = true;
        d.List(&P::Categories, {.Link = [](TmgrTillPortCategory& l, P& p) { l.OwnerPort = &p; },
                                .LinkItem = [](TTillPortCategory& c, P& p) { c.Port = &p; }});
        return d;
    }();
    return d;
}

QString TTillPort::DisplayString() const { return PortType->Description; }

void TTillPort::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TTillPort*>(source))
        UpdatePLUs = o->UpdatePLUs;
    TDeclaredObject::Assign(source);
}

const TFilterDeclaration<TfltTillPort, TTillPort>& TfltTillPort::Criteria()
{
    static const auto d = [] {
        using F = TfltTillPort;
        TFilterDeclaration<F, TTillPort> d;
        d.Equal("TillID", &F::TillID, [](const TTillPort& p) { return p.Till && p.Till->ID ? p.Till->ID : p.TillID; })
            .IDList("PortNumber", &F::PortNumberList, [](const TTillPort& p) { return p.PortNumber; })
            .IDList("PortTypeID", &F::PortTypeIDList, [](const TTillPort& p) { return p.PortType->ID; })
            .Equal("(PortTypeID & 65535)", &F::PortTypeTill, [](const TTillPort& p) { return LowWord(p.PortType->ID); })
            .Equal("(PortType2ID & 65535)", &F::PortType2Till, [](const TTillPort& p) { return LowWord(p.PortType2->ID); });
        return d;
    }();
    return d;
}

void TfltTillPort::Clear() { *this = TfltTillPort(); }

TTillPort* TmgrTillPort::Add()
{
    TTillPort* port = TDeclaredManager::Add();
    port->Till = Till;
    return port;
}

void TmgrTillPort::SortByPortType()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return static_cast<const TTillPort*>(a)->PortType->ID - static_cast<const TTillPort*>(b)->PortType->ID;
    });
}

bool TTillPort::Save()
{
    const bool unchanged = DB()->IsLoaded();
    const bool saved = TDeclaredObject::Save();
    const bool plus = UpdatePLUs;
    UpdatePLUs = false;
    if (unchanged || !Till)
        return saved;
    // Every till whose ports print through a port of this till hears of the change.
    TmgrTillPort redirecting;
    redirecting.Flt()->PortTypeTill = Till->LogicalID;
    redirecting.Load();
    for (int i = 0; i < redirecting.GetCount(); ++i) {
        const int tillID = redirecting.GetItem(i)->TillID;
        PostTillUpdateTill(tillID, TillUpdateKind::Terminal, {});
        if (plus)
            PostTillUpdateTill(tillID, TillUpdateKind::Products, {});
    }
    return saved;
}

// ---- TTill

const TDeclaration<TTill>& TTill::Declaration()
{
    static const auto d = [] {
        using T = TTill;
        TDeclaration<T> d("tblTill");
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        d.Reference = true;
        d.Order = {QStringLiteral("  ORDER BY LogicalID")};
        d.Integer("LogicalID", &T::LogicalID, cfKey | cfUnique)
            .Integer("LocationID", &T::LocationID)
            .Text("Description", &T::Description, cfTrim | cfUnique)
            .Integer("DefaultPriceLevelID", &T::DefaultPriceLevelID)
            .Integer("KeypadID", &T::KeypadID)
            .Enum<TJournalMode, int>("JournalModeID", &T::JournalMode, Ordinal<TJournalMode>(), FromOrdinal<TJournalMode>(2), jmOff)
            .Enum<TReceiptMode, int>("ReceiptModeID", &T::ReceiptMode, Ordinal<TReceiptMode>(), FromOrdinal<TReceiptMode>(2), rmOff)
            .Enum<TDrawerMode, int>(
                "DrawerModeID", &T::DrawerMode, [](TDrawerMode m) { return m == dmNone ? 3 : int(m); },
                [](const TBASEField& f) {
                    const int n = f.AsInteger();
                    return n == 1 ? dmOn : n == 2 || n == 3 ? dmAuto : dmOff;
                },
                dmOff)
            .Boolean("MagStripe", &T::MagStripe)
            .Boolean("ExclusiveUpdate", &T::ExclusiveUpdate)
            .Object("TerminalTypeID", &T::TerminalType)
            .Integer("Version", &T::Version)
            .Boolean("Wexmoor", &T::Wexmoor)
            .Text("RAMFile", &T::RAMFile)
            .Integer("RAMVersion", &T::RAMVersion)
            .Enum<TKitchenMode, int>("KitchenModeID", &T::KitchenMode, Ordinal<TKitchenMode>(), FromOrdinal<TKitchenMode>(2), kmOff)
            .Enum<TSleepMode, int>("SleepModeID", &T::SleepMode, Ordinal<TSleepMode>(), FromOrdinal<TSleepMode>(1), smOff)
            .Text("DB_IPAddress", &T::DB_IPAddress)
            .Text("DB_Name", &T::DB_Name)
            .Text("DB_UserName", &T::DB_UserName)
            .Text("DB_Password", &T::DB_Password, cfEncrypted)
            .Text("FTP_Address", &T::FTP_Address)
            .Text("FTP_UserName", &T::FTP_UserName)
            .Text("FTP_Password", &T::FTP_Password, cfEncrypted)
            .Integer("DoorDelay", &T::DoorDelay)
            .Text("ForcedPLUs", &T::ForcedPLUs)
            .Boolean("OverrideRounding", &T::OverrideRounding)
            .Integer("RoundingMode", &T::RoundingMode)
            .Integer("RoundingAmount", &T::RoundingAmount)
            .Integer("SeatAssignmentID", &T::SeatAssignmentID)
            .Text("SecurityCode", &T::SecurityCode, cfEncrypted)
            .Boolean("ShowAllBanquetLocations", &T::ShowAllBanquetLocations)
            .Boolean("IsDeleted", &T::IsDeleted)
            .Integer("LocationOverrideID", &T::LocationOverrideID);
        d.ListsWaitForRow = true;
        d.List(&T::Ports, {.Link = [](TmgrTillPort& l, T& t) {
                               l.Till = &t;
                               l.Flt()->TillID = t.ID;
                           },
                           .LinkItem = [](TTillPort& p, T& t) { p.Till = &t; }});
        return d;
    }();
    return d;
}

void TTillDB::SetSelectFieldStrings(QStringList& fields) const
{
    TDeclaredDB::SetSelectFieldStrings(fields);
    if (!IncludeOnline)
        return;
    fields << QStringLiteral("case ( select count( tilllogicalid ) from tbltillonline where tilllogicalid = LogicalID ) "
                             "when 0 then 'N' else 'Y' end as Online")
           << QStringLiteral("( select max( LastUpdateWorkstationID ) from tbltillonline where tilllogicalid = LogicalID ) "
                             "as LastUpdateWorkstationID")
           << QStringLiteral("( select max( RemoteHost ) from tbltillonline where tilllogicalid = LogicalID ) as RemoteHost")
           << QStringLiteral("( select max( MemoryTotal ) from tbltilldetail where tbltilldetail.ID = tblTill.ID ) as MemoryTotal")
           << QStringLiteral("( select max( MemoryAvailable ) from tbltilldetail where tbltilldetail.ID = tblTill.ID ) "
                             "as MemoryAvailable");
}

void TTillDB::LoadObject(const TBASEQuery& q)
{
    TDeclaredDB::LoadObject(q);
    TTill* t = Owner();
    if (!t || !IncludeOnline)
        return;
    t->Online = q.FieldByName(QStringLiteral("Online")).AsBoolean();
    t->LastUpdateWorkstationID = q.FieldByName(QStringLiteral("LastUpdateWorkstationID")).AsInteger();
    t->RemoteHost = q.FieldByName(QStringLiteral("RemoteHost")).AsString();
    t->MemoryTotal = q.FieldByName(QStringLiteral("MemoryTotal")).AsInteger();
    t->MemoryAvailable = q.FieldByName(QStringLiteral("MemoryAvailable")).AsInteger();
}

QString TTill::DisplayString() const
{
    if (!DisplayStringExtra)
        return Description;
    return Description + QStringLiteral(" (") + QString::number(LogicalID) + QStringLiteral(") (")
        + TerminalType->DisplayString() + QLatin1Char(')');
}

void TTill::Clear()
{
    TDeclaredObject::Clear();
    Online = false;
    LastUpdateWorkstationID = MemoryTotal = MemoryAvailable = 0;
    RemoteHost.clear();
    UpdateAllTills = UpdateRAMFile = UpdateKind1 = UpdateKind23 = UpdateKind21 = UpdateKind6 = UpdateKind8 =
        UpdateKind18 = UpdateKind14 = UpdateKind19 = false;
    if (Ports)
        Ports->Clear();
}

void TTill::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TTill*>(source); o && o != this) {
        Online = o->Online;
        LastUpdateWorkstationID = o->LastUpdateWorkstationID;
        RemoteHost = o->RemoteHost;
        MemoryTotal = o->MemoryTotal;
        MemoryAvailable = o->MemoryAvailable;
        UpdateAllTills = o->UpdateAllTills;
        UpdateRAMFile = o->UpdateRAMFile;
        UpdateKind1 = o->UpdateKind1;
        UpdateKind23 = o->UpdateKind23;
        UpdateKind21 = o->UpdateKind21;
        UpdateKind6 = o->UpdateKind6;
        UpdateKind8 = o->UpdateKind8;
        UpdateKind18 = o->UpdateKind18;
        UpdateKind14 = o->UpdateKind14;
        UpdateKind19 = o->UpdateKind19;
        Mapper()->IncludeOnline = o->Mapper()->IncludeOnline;
    }
    TDeclaredObject::Assign(source);
}

bool TTill::Save()
{
    const bool saved = TDeclaredObject::Save();
    try {
        Save_TillUpdate();
    } catch (const std::exception& e) {
        // The flags stay set, so the next save posts them again.
        BoShowMessage(QStringLiteral("Till updates of till ") + QString::number(LogicalID)
                      + QStringLiteral(" were not posted: ") + QString::fromUtf8(e.what()));
    }
    return saved;
}

void TTill::Save_TillUpdate()
{
    if (ID <= 0)
        return; // nothing stored to post for: the flags wait for a save that stores the till
    if (UpdateRAMFile) {
        BoSql sql{QStringLiteral("update tblTill set RAMFile = ?")};
        sql.Bind(RAMFile);
        if (!UpdateAllTills)
            sql.Add(QStringLiteral(" where ID = ?"), ID);
        BoExecute(QStringLiteral("TTill.Save_TillUpdate"), sql);
    }
    if (UpdateKind1) {
        if (UpdateAllTills)
            PostTillUpdateAll(TillUpdateKind::CodeUpgrade, {});
        else
            PostTillUpdateTill(ID, TillUpdateKind::CodeUpgrade, {});
    } else {
        if (UpdateKind23)
            PostTillUpdateTillPriority(ID, TillUpdateKind::Snoop, Wexmoor ? QStringLiteral("1") : QStringLiteral("0"), 150);
        if (UpdateKind21)
            PostTillUpdateTill(ID, TillUpdateKind::SiteDataChanged, {});
        if (UpdateKind6)
            PostTillUpdateTill(ID, TillUpdateKind::Keypad, {});
        if (UpdateKind8)
            PostTillUpdateTill(ID, TillUpdateKind::Terminal, {});
        if (UpdateKind18)
            UpdateAllTills ? PostTillUpdateAll(TillUpdateKind::FlagFullUpdate, {})
                           : PostTillUpdateTill(ID, TillUpdateKind::FlagFullUpdate, {});
        if (UpdateKind19)
            PostTillUpdateTill(ID, TillUpdateKind::Parameters, {});
        if (UpdateKind14)
            UpdateAllTills ? PostTillUpdateAll(TillUpdateKind::CodeReset, {})
                           : PostTillUpdateTill(ID, TillUpdateKind::CodeReset, {});
    }
    // Reached only when every row was posted (a failure throws past this).
    UpdateAllTills = UpdateRAMFile = UpdateKind1 = UpdateKind23 = UpdateKind21 = UpdateKind6 = UpdateKind8 =
        UpdateKind18 = UpdateKind14 = UpdateKind19 = false;
}

void TTill::ReconcileNewTillPorts(const TmgrTillPort* ports)
{
    ActivateSubjects(true, false);
    if (!Ports || !ports)
        return;
    Ports->SetAllRemoved();
    for (int i = 0; i < ports->GetCount(); ++i) {
        TTillPort* port = Ports->Add();
        port->ActivateSubjects(true, false);
        port->Assign(ports->GetItem(i));
        port->ID = 0;
        port->SetNew();
        port->Till = this;
    }
    Ports->SetChanged();
}

QString TTill::GetVersionDisplayString() const
{
    const quint32 v = quint32(Version);
    const quint32 low = v & 0xFFFF, high = v >> 16;
    QString text;
    if (high >= 10000)
        text = QString::number(high / 10000) + QLatin1Char('.') + QStringLiteral("%1").arg((high % 10000) / 100, 2, 10, QLatin1Char('0'))
            + QLatin1Char('.') + QStringLiteral("%1").arg(high % 100, 2, 10, QLatin1Char('0')) + QLatin1Char('(');
    // "####.00": no leading zero.
    text += (low / 100 ? QString::number(low / 100) : QString()) + QLatin1Char('.')
        + QStringLiteral("%1").arg(low % 100, 2, 10, QLatin1Char('0'));
    if (high != 0)
        text += high >= 10000 ? QStringLiteral(")") : QString(QChar(char16_t(high)));
    return text;
}

TTerminalType* TTill::GetTerminalType()
{
    if (TerminalType->ID != 0 && TerminalType->DB()->IsNotLoaded())
        TerminalType->Load();
    return TerminalType.get();
}

void TTill::GenerateLogicalID()
{
    try {
        if (const int n = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 100, 1000, QStringLiteral(" ")))
            LogicalID = n;
    } catch (const std::exception&) {
    }
}

int TTill::GetDrawerModeAsInteger() const { return DrawerMode == dmNone ? 3 : int(DrawerMode); }
void TTill::SetJournalModeAsInteger(int n) { if (n >= 0 && n <= 2) JournalMode = TJournalMode(n); }
void TTill::SetReceiptModeAsInteger(int n) { if (n >= 0 && n <= 2) ReceiptMode = TReceiptMode(n); }
void TTill::SetDrawerModeAsInteger(int n) { if (n >= 0 && n <= 3) DrawerMode = n == 1 ? dmOn : n == 0 ? dmOff : dmAuto; }
void TTill::SetKitchenModeAsInteger(int n) { if (n >= 0 && n <= 2) KitchenMode = TKitchenMode(n); }
void TTill::SetSleepModeAsInteger(int n) { if (n >= 0 && n <= 1) SleepMode = TSleepMode(n); }

// ---- TfltTill

const TFilterDeclaration<TfltTill, TTill>& TfltTill::Criteria()
{
    static const auto d = [] {
        using F = TfltTill;
        TFilterDeclaration<F, TTill> d;
        const QString orgLocations = QStringLiteral(
            "LocationID in (select ID from tblLocation where DepartmentID in (select ID from tblDepartment where OrganizationID = ? ) )");
        auto bound = [](QString line, int F::*m) {
            return [line, m](const F& f, BoSql& s) { s.Add(line, f.*m); };
        };
        auto set = [](int F::*m) { return [m](const F& f) { return f.*m != 0; }; };
        d.IDList("ID", &F::IDList, [](const TTill& t) { return t.ID; })
            .Add({set(&F::EventID), bound("  ( LocationID in ( select LocationID from tblEventLocation where EventID = ?) )", &F::EventID), nullptr})
            .Equal("LocationID", &F::LocationID, [](const TTill& t) { return t.LocationID; })
            .Equal("KeyPadID", &F::KeypadID, [](const TTill& t) { return t.KeypadID; })
            .Add({set(&F::OrganizationID), bound("( (ISNULL(LocationID,0) = 0) or ( " + orgLocations + " ) )", &F::OrganizationID), nullptr})
            .Add({set(&F::ClerkTypeOrganizationID),
                  bound("( (ISNULL(LocationID,0) = 0) or ( " + orgLocations + " ) )", &F::ClerkTypeOrganizationID), nullptr})
            .Add({set(&F::OrganizationLocatedID), bound(" (" + orgLocations + ")", &F::OrganizationLocatedID), nullptr})
            .IDList("LogicalID", &F::LogicalIDList, [](const TTill& t) { return t.LogicalID; })
            .Like("Description", &F::DescriptionLike, [](const TTill& t) { return t.Description; })
            .Bound("Version", ">=", &F::VersionMin, [](const TTill& t) { return t.Version; },
                   [](const F& f) { return f.UseVersionMin; })
            .Bound("Version", "<=", &F::VersionMax, [](const TTill& t) { return t.Version; },
                   [](const F& f) { return f.UseVersionMax; });
        const std::pair<TBooleanFilter F::*, int> logical[] = {
            {&F::LogicalID1, 1}, {&F::LogicalID2, 2}, {&F::LogicalID3, 3}, {&F::LogicalID4, 4}, {&F::LogicalID5, 5}};
        for (auto [m, k] : logical)
            d.Tri(m, "  LogicalID = " + QString::number(k), "  LogicalID <> " + QString::number(k),
                  [k](const TTill& t) { return t.LogicalID == k; });
        d.Tri(&F::Online, " ( ( select count(tilllogicalid) from tblTillOnline where tilllogicalid = LogicalID) > 0 )",
              " ( ( select count(tilllogicalid) from tblTillOnline where tilllogicalid = LogicalID) = 0 )", nullptr)
            .Equal("TerminalTypeID", &F::TerminalTypeID, [](const TTill& t) { return t.TerminalType->ID; })
            .Add({set(&F::KeypadGraphicID),
                  bound("( KeypadID in ( select ID from tblKeypad where ID in (select KeypadID from tblKeypadKey where KeypadGraphicID = ? ) ) )",
                        &F::KeypadGraphicID),
                  nullptr})
            .Add({set(&F::DepartmentID), bound("( LocationID in ( select ID from tblLocation where DepartmentID = ? ) )", &F::DepartmentID), nullptr})
            .Tri(&F::ZarodAvividod, "( LocationID in ( select ID from tblLocation where ISNULL(IsZarodAvividod,'N') = 'Y' ) )",
                 "( LocationID in ( select ID from tblLocation where ISNULL(IsZarodAvividod,'N') = 'N' ) )", nullptr)
            .Tri(&F::NoLocation, "( LocationID = 0 )", "( LocationID <> 0 )", [](const TTill& t) { return t.LocationID == 0; })
            .Tri(&F::Deleted, "( ISNULL(IsDeleted,'N') = 'Y' )", "( ISNULL(IsDeleted,'N') <> 'Y' )",
                 [](const TTill& t) { return t.IsDeleted; });
        return d;
    }();
    return d;
}

void TfltTill::Clear() { *this = TfltTill(); }

// ---- TmgrTill

TTill* TmgrTill::Add()
{
    TTill* till = TDeclaredManager::Add();
    till->Mapper()->IncludeOnline = static_cast<TTillDB*>(DB())->IncludeOnline;
    return till;
}

TmgrTill* TmgrTill::IncludeOnlineStatus()
{
    static_cast<TTillDB*>(DB())->IncludeOnline = true;
    return this;
}

TTill* TmgrTill::ObjectByLogicalID(int logicalID, bool loadFirst)
{
    if (loadFirst)
        Load();
    return Find([&](const TTill& t) { return t.LogicalID == logicalID; });
}

void TmgrTill::SortByDescription()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return a->DisplayString().toUpper().compare(b->DisplayString().toUpper(), Qt::CaseInsensitive);
    });
}

void TmgrTill::SetDisplayStringExtra()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->DisplayStringExtra = true;
}

// ---- Unit functions

bool TillNameExists(int id, const QString& description)
{
    return Exists<TTill>(id, QStringLiteral("Description"), description);
}

bool TillLogicalIDExists(int id, int logicalID) { return Exists<TTill>(id, QStringLiteral("LogicalID"), logicalID); }

QString TillDescriptionByLogicalID(int logicalID)
{
    TmgrTill tills;
    TTill* t = tills.ObjectByLogicalID(logicalID, true);
    return t ? t->Description : QString();
}

int TillLocationIDByLogicalID(int logicalID)
{
    TmgrTill tills;
    TTill* t = tills.ObjectByLogicalID(logicalID, true);
    return t ? t->LocationID : 0;
}

bool SwapTillPortType(TTill* a, TTill* b)
{
    TmgrTillPort toA, toB;
    toA.Flt()->PortTypeTill = a->LogicalID;
    toB.Flt()->PortTypeTill = b->LogicalID;
    toA.Load();
    toB.Load();
    auto redirect = [](TmgrTillPort& ports, int logicalID) {
        for (int i = 0; i < ports.GetCount(); ++i) {
            TTillPort* p = ports.GetItem(i);
            p->PortType->ID = int((quint32(p->PortType->ID) & 0xFFFF0000u) | quint32(logicalID & 0xFFFF));
            p->PortType->SetChanged();
            p->SetChanged();
            p->Save();
        }
    };
    redirect(toA, b->LogicalID);
    redirect(toB, a->LogicalID);
    return toB.GetCount() > 0;
}

int SwapTill(int logicalIDA, int logicalIDB)
{
    if (logicalIDA == logicalIDB)
        return strFailedSameTill;
    if (logicalIDA == 0 || logicalIDB == 0)
        return strFailedTillLogicalID;
    TTill a, b;
    for (auto [till, logicalID] : {std::pair{&a, logicalIDA}, std::pair{&b, logicalIDB}}) {
        till->LogicalID = logicalID;
        till->LoadByKey = true;
        till->Load();
        if (!till->DB()->IsLoaded())
            return strFailedTillLogicalID;
    }
    if (a.TerminalType->ID != b.TerminalType->ID)
        return strFailedTerminalType;
    const int result = a.RAMVersion != b.RAMVersion ? strSuccessFirmware : strSuccess;
    TDatabaseDirector* director = BoDirector();
    OpenColumnKey();
    if (!director || !director->BeginTransaction())
        return strFailedTillLogicalID;
    // Both rows, their port redirections and their update rows change together or not at all.
    try {
        a.ActivateSubjects(true, true);
        b.ActivateSubjects(true, true);
        SwapLocationsMasterTills(&a, &b);
        SwapTillPortType(&a, &b);
        std::swap(a.LogicalID, b.LogicalID);
        std::swap(a.Version, b.Version);
        std::swap(a.MagStripe, b.MagStripe);
        std::swap(a.Wexmoor, b.Wexmoor);
        std::swap(a.MemoryTotal, b.MemoryTotal);
        std::swap(a.MemoryAvailable, b.MemoryAvailable);
        for (TTill* t : {&a, &b}) {
            t->UpdateKind18 = true;
            t->SetChanged();
            t->Save();
            if (t->UpdateKind18)
                throw Exception(QStringLiteral("the swap's updates were not posted"));
        }
        if (!director->Commit())
            throw Exception(QStringLiteral("the swap could not be committed"));
    } catch (const std::exception& e) {
        director->Rollback();
        LogActivity(QStringLiteral("SwapTill ") + QString::number(logicalIDA) + QStringLiteral(" / ")
                        + QString::number(logicalIDB) + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()),
                    {.ReplaceLast = true, .Show = true});
        return strFailedTillLogicalID;
    }
    BoMarkTableChanged(QStringLiteral("tblTill"));
    return result;
}

TmgrTill& SalesTillRef()
{
    static TmgrTill list;
    return list;
}

bool TTill::TillHasSalesInEvent(int eventID)
{
    if (!DB()->IsLoaded() || !VenueTableExists(QStringLiteral("tblSale")))
        return false;
    const QVariant n = BoScalar(QStringLiteral("TTill.TillHasSalesInEvent"),
                                BoSql{QStringLiteral("select count(ID) as cnt from tblSale where TillID = ? and EventID = ?")}
                                    .Bind(ID)
                                    .Bind(eventID),
                                QStringLiteral("cnt"));
    return n.toInt() != 0;
}

} // namespace bv
