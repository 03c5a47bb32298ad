#include "dataaccess/loyalty_link.h"

#include "dataaccess/global_database.h"
#include "framework/application_manager.h"
#include "framework/bo_sql.h"
#include "framework/gateway.h"
#include "framework/gateway_workstation.h"
#include "framework/library_manager.h"
#include "framework/message_manager.h"
#include "objects/sales/media.h"
#include "objects/sales/tax_level.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_mini.h"
#include "objects/stock/stock_stub.h"
#include "objects/venue/location.h"
#include "objects/venue/loyalty_password.h"
#include "objects/venue/organization.h"

#include <QDateTime>
#include <cstring>
#include <deque>
#include <exception>

namespace bv {

namespace {

constexpr int kOptionServed = 184;
constexpr int kOptionWorkstation = 185;
constexpr int kOptionNumber = 186;
constexpr int kOptionSecondText = 188;
constexpr int kTextBuffer = 1024;

QString Tollivant() { return QString::fromLatin1(TLCSInterface::Library); }

// Texts the records point at, kept alive (and in place) until the call has returned.
class TWideTexts {
public:
    const char16_t* Add(const QString& text)
    {
        texts_.push_back(text.toStdU16String());
        return texts_.back().c_str();
    }

private:
    std::deque<std::u16string> texts_{};
};

// A library call; a failure it raises is shown as the method's error and goes no further.
template <typename F>
void CallLibrary(const char* method, F&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        VemraMessages().Show(QStringLiteral("Error calling method %1 in %2.\r%3")
                                 .arg(QLatin1String(method), Tollivant(), QString::fromUtf8(e.what())),
                             vmkError);
    }
}

template <typename Item, typename Array>
Array ArrayOf(const std::vector<Item>& items, std::vector<const Item*>& pointers)
{
    pointers.clear();
    for (const Item& i : items)
        pointers.push_back(&i);
    return Array{int32_t(pointers.size()), pointers.data()};
}

TmgrLCSInterface* g_links = nullptr;

} // namespace

TLCSInterface::TLCSInterface()
{
    dll_ = std::make_unique<TDynamicDLLManager>(Tollivant());
    if (!dll_->IsValid()) {
        VemraMessages().ShowModal(Tollivant() + QStringLiteral(" not found."), vmkError);
    } else {
        auto bind = [this](const char* name) {
            void* p = dll_->GetProcedureAddress(QLatin1String(name));
            if (!p)
                VemraMessages().Show(QStringLiteral("Could not load method %1 in %2.").arg(QLatin1String(name), Tollivant()),
                                     vmkError);
            return p;
        };
        requestXmlRecord_ = bind("RequestLoyaltyXmlRecord");
        requestRecord_ = bind("RequestLoyaltyRecord");
        submitRevenueCenters_ = reinterpret_cast<SubmitRevenueCentersFn>(bind("SubmitRevenueCenters"));
        submitStockFamily_ = reinterpret_cast<SubmitStockFamilyFn>(bind("SubmitStockFamily"));
        submitStock_ = reinterpret_cast<SubmitStockFn>(bind("SubmitStock"));
        submitTax_ = reinterpret_cast<SubmitTaxFn>(bind("SubmitTax"));
        submitMedia_ = reinterpret_cast<SubmitMediaFn>(bind("SubmitMedia"));
        initializeConnection_ = reinterpret_cast<InitializeConnectionFn>(bind("InitializeConnection"));
        setOutputProcedure_ = reinterpret_cast<SetLoyaltyOutputProcedureFn>(bind("SetOutputProcedure"));
    }
    Organization = std::make_unique<TOrganization>();
}

TLCSInterface::~TLCSInterface()
{
    Organization.reset();
    dll_.reset();
}

void TLCSInterface::RequestVemraSQLEchangeTillUpdate(int, int updateType, const QString& idList)
{
    switch (updateType) {
    case 2: ProcessTaxUpdate(idList); break;
    case 5: ProcessLocationUpdate(idList, false); break;
    case 1005: ProcessLocationUpdate(idList, true); break;
    case 9: ProcessStockUpdate(idList, false); break;
    case 1009: ProcessStockUpdate(idList, true); break;
    case 18:
    case 21:
        ProcessStockUpdate({}, false);
        ProcessLocationUpdate({}, false);
        ProcessStockFamilyUpdate({}, false);
        ProcessTaxUpdate({});
        ProcessMediaUpdate({});
        break;
    case 33: ProcessStockFamilyUpdate(idList, false); break;
    case 1033: ProcessStockFamilyUpdate(idList, true); break;
    case 34: ProcessMediaUpdate(idList); break;
    default: break;
    }
}

void TLCSInterface::ProcessStockUpdate(const QString& idList, bool deleted)
{
    TmgrStockMini products;
    products.Flt()->PLUs = idList.trimmed();
    products.Flt()->Saleable = bfFilterYes;
    products.Flt()->TypeGeneric = bfFilterNo;
    products.Flt()->IncludeDeleted = deleted;
    products.Load();
    if (products.GetCount() == 0 || !submitStock_)
        return;
    TWideTexts texts;
    std::vector<VLSStock> records;
    for (int i = 0; i < products.GetCount(); ++i) {
        const TStockMini* p = products.GetItem(i);
        records.push_back({uint32_t(p->PLU), texts.Add(p->Description), nullptr, nullptr});
    }
    std::vector<const VLSStock*> pointers;
    const ArrayOfVLSStock array = ArrayOf<VLSStock, ArrayOfVLSStock>(records, pointers);
    CallLibrary("SubmitStock", [&] { submitStock_(deleted ? VLSDelete : VLSUpdate, &array); });
}

void TLCSInterface::ProcessLocationUpdate(const QString& idList, bool deleted)
{
    TmgrLocation locations;
    locations.Flt()->IDList = idList.trimmed();
    locations.Flt()->TransitFilter = bfFilterNo;
    locations.Flt()->ExternalFilter = bfFilterNo;
    locations.Flt()->DeletedFilter = deleted ? bfUnfiltered : bfFilterNo;
    locations.Load();
    TWideTexts texts;
    std::vector<VLSRevenueCenter> records;
    for (int i = 0; i < locations.GetCount(); ++i) {
        const TLocation* l = locations.GetItem(i);
        if (l->IsTransit() || l->IsExternal())
            continue;
        records.push_back({uint32_t(l->LogicalID), texts.Add(l->Description)});
    }
    if (records.empty() || !submitRevenueCenters_)
        return;
    std::vector<const VLSRevenueCenter*> pointers;
    const ArrayOfVLSRevenueCenter array = ArrayOf<VLSRevenueCenter, ArrayOfVLSRevenueCenter>(records, pointers);
    CallLibrary("SubmitRevenueCenters", [&] { submitRevenueCenters_(deleted ? VLSDelete : VLSUpdate, &array); });
}

void TLCSInterface::ProcessStockFamilyUpdate(const QString& idList, bool deleted)
{
    TmgrStockFamily families;
    families.Flt()->IDs = idList.trimmed();
    families.Load();
    if (families.GetCount() == 0 || !submitStockFamily_)
        return;
    // One call per family, with its members.
    for (int i = 0; i < families.GetCount(); ++i) {
        TStockFamily* f = families.GetItem(i);
        TWideTexts texts;
        const VLSStockFamily family{uint32_t(f->ID), texts.Add(f->Description)};
        f->ActivateSubjects(true, false);
        std::vector<VLSStock> members;
        for (int m = 0; f->Items && m < f->Items->GetCount(); ++m)
            if (TStockStub* stub = f->Items->GetItem(m)->GetStockStub())
                members.push_back({uint32_t(stub->PLU), texts.Add(stub->Description), nullptr, nullptr});
        std::vector<const VLSStock*> pointers;
        const ArrayOfVLSStock array = ArrayOf<VLSStock, ArrayOfVLSStock>(members, pointers);
        CallLibrary("SubmitStockFamily", [&] { submitStockFamily_(deleted ? VLSDelete : VLSUpdate, &family, &array); });
    }
}

void TLCSInterface::ProcessTaxUpdate(const QString& idList)
{
    TmgrTaxLevel levels;
    levels.Flt()->LogicalIDList = idList.trimmed();
    levels.Flt()->Deleted = bfFilterNo;
    levels.Load();
    if (levels.GetCount() == 0 || !submitTax_)
        return;
    TWideTexts texts;
    std::vector<VLSTax> records;
    for (int i = 0; i < levels.GetCount(); ++i) {
        const TTaxLevel* t = levels.GetItem(i);
        const bool exclusive = t->TaxStyle && t->TaxStyle->ID == 1;
        records.push_back({uint32_t(t->ID), texts.Add(t->Description), exclusive ? PriceExclusive : PriceInclusive});
    }
    std::vector<const VLSTax*> pointers;
    const ArrayOfVLSTax array = ArrayOf<VLSTax, ArrayOfVLSTax>(records, pointers);
    CallLibrary("SubmitTax", [&] { submitTax_(VLSUpdate, &array); });
}

void TLCSInterface::ProcessMediaUpdate(const QString& idList)
{
    TmgrMedia media;
    media.Flt()->IDList = idList.trimmed();
    media.Load();
    if (media.GetCount() == 0 || !submitMedia_)
        return;
    TWideTexts texts;
    std::vector<VLSMedia> records;
    for (int i = 0; i < media.GetCount(); ++i) {
        const TMedia* m = media.GetItem(i);
        records.push_back({uint32_t(m->LogicalID), texts.Add(m->Description)});
    }
    std::vector<const VLSMedia*> pointers;
    const ArrayOfVLSMedia array = ArrayOf<VLSMedia, ArrayOfVLSMedia>(records, pointers);
    CallLibrary("SubmitMedia", [&] { submitMedia_(VLSUpdate, &array); });
}

void TLCSInterface::InitializeConnection(int number, const QString& first, const QString& second)
{
    if (!initializeConnection_)
        return;
    char a[kTextBuffer] = {};
    char b[kTextBuffer] = {};
    const QByteArray ta = first.toLocal8Bit(), tb = second.toLocal8Bit();
    std::memcpy(a, ta.constData(), std::min<std::size_t>(ta.size(), kTextBuffer - 1));
    std::memcpy(b, tb.constData(), std::min<std::size_t>(tb.size(), kTextBuffer - 1));
    initializeConnection_(number, a, b);
    // The buffers held a secret: not left in memory.
    std::memset(a, 0, sizeof a);
    std::memset(b, 0, sizeof b);
}

void TLCSInterface::SetOutputProcedure(LoyaltyOutputProcedure procedure)
{
    if (setOutputProcedure_)
        setOutputProcedure_(procedure);
}

TmgrLCSInterface::TmgrLCSInterface() { CreateConnections(); }

TmgrLCSInterface::~TmgrLCSInterface() = default;

TLCSInterface* TmgrLCSInterface::Add()
{
    links_.push_back(std::make_unique<TLCSInterface>());
    return links_.back().get();
}

void TmgrLCSInterface::CreateConnections()
{
    TdsdDozurIdoager* gateway = AppMgr ? AppMgr->DataServicesDirector() : nullptr;
    const int workstation = gateway && gateway->SystemWorkstation() ? gateway->SystemWorkstation()->ID : 0;
    TmgrOrganization organisations;
    organisations.Load();
    for (int i = 0; i < organisations.GetCount(); ++i) {
        TOrganization* o = organisations.GetItem(i);
        if (o->GetSystemOptionByID_Query(kOptionServed) != QLatin1String("L"))
            continue;
        if (o->GetSystemOptionByID_QueryAsInteger(kOptionWorkstation) != workstation)
            continue;
        TLCSInterface* link = Add();
        link->Organization->Assign(o);
        // The password is stored enciphered: the library gets it in clear.
        link->InitializeConnection(o->GetSystemOptionByID_QueryAsInteger(kOptionNumber), OrganizationLoyaltyPassword(o->ID),
                                   o->GetSystemOptionByID_Query(kOptionSecondText));
        if (gateway)
            gateway->StoredProc_sp_tblTillOnline_Add(2, workstation, QDateTime::currentDateTime(), QString(), QString());
    }
}

bool TmgrLCSInterface::RequestVemraSQLEchangeTillUpdate(int till, int updateType, const QString& idList)
{
    auto q = BoRunOn(GlobalDirector(), QStringLiteral("TmgrLCSInterface.RequestVemraSQLEchangeTillUpdate"),
                     BoSql{QStringLiteral("select D.OrganizationID from tblTill T"),
                           QStringLiteral("inner join tblLocation L on L.ID = T.LocationID"),
                           QStringLiteral("left join tblDepartment D on D.ID = L.DepartmentID"),
                           QStringLiteral("where T.LogicalID = ?")}
                         .Bind(till));
    if (!q->IsSuccessful() || q->IsEmpty())
        return false;
    const int organisation = q->Field(0).AsInteger();
    for (const auto& link : links_)
        if (link->Organization->ID == organisation) {
            link->RequestVemraSQLEchangeTillUpdate(till, updateType, idList);
            return true;
        }
    return false;
}

void TmgrLCSInterface::SetOutputProcedure(LoyaltyOutputProcedure procedure)
{
    for (const auto& link : links_)
        link->SetOutputProcedure(procedure);
}

TmgrLCSInterface* LoyaltyLinks() { return g_links; }

void StartLoyaltyLinks()
{
    FreeLoyaltyLinks();
    g_links = new TmgrLCSInterface();
}

void FreeLoyaltyLinks()
{
    delete g_links;
    g_links = nullptr;
}

} // namespace bv
