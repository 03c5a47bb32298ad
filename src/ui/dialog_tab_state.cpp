#include "ui/dialog_tab_state.h"

#include "framework/application_manager.h"
#include "framework/language.h"

namespace bv {

const TDeclaration<TDialogTabState>& TDialogTabState::Declaration()
{
    static const auto d = [] {
        using S = TDialogTabState;
        TDeclaration<S> d("tblDialogTabState");
        d.Reference = true;
        d.KeyMode = itAutoNumberIdentity;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::Code;
        d.Boolean("Available", &S::Available)
            .Text("TabName", &S::TabName)
            .Text("DisplayTabName", &S::DisplayTabName)
            .Text("ModuleName", &S::ModuleName)
            .Text("Code", &S::Code, cfSelectOnly);
        return d;
    }();
    return d;
}

void TDialogTabState::Clear()
{
    TDeclaredObject<TDialogTabState>::Clear();
    Available = true;
}

TmgrDialogTabState::TmgrDialogTabState()
{
    ReferenceFlag = true;
}

TDialogTabState* TmgrDialogTabState::ObjectByTabName(const QString& name)
{
    if (!IsLoaded())
        Load();
    return Find([&](const TDialogTabState& s) { return s.TabName == name && s.Code != QLatin1String("DELETED"); });
}

bool TmgrDialogTabState::GetAvailableByTabName(const QString& name)
{
    const TDialogTabState* s = ObjectByTabName(name);
    return !s || s->Available;
}

void TmgrDialogTabState::SetAvailableByTabName(const QString& name, bool available)
{
    if (TDialogTabState* s = ObjectByTabName(name)) {
        s->Available = available;
        s->SetChanged();
    }
}

namespace {
struct TKnownTab {
    QString name, caption;
};

std::vector<std::pair<QString, std::vector<TKnownTab>>> Catalogue()
{
    TApplicationManager* m = AppMgr;
    const bool events = m && m->ShowEvents();
    const bool organizations = m && m->ShowOrganizations();
    const bool retail = m && m->ShowRetail();
    std::vector<std::pair<QString, std::vector<TKnownTab>>> groups;
    std::vector<TKnownTab> stock = {{"ddStock", "&Stock"}, {"ddStFam", "&Families"}, {"ddCateg", "Ca&tegories"}, {"ddGroup", "&Groups"}};
    if (m && m->ShowSuppliers())
        stock.push_back({"ddSupplier", "Su&ppliers"});
    stock.push_back({"ddUniit", "&Units"});
    if (!events)
        stock.push_back({"ddParLev", "&Par Levels"});
    if (m && m->ShowGLCodes())
        stock.push_back({"ddGLCode", "GL Cod&es"});
    for (const TKnownTab& t : std::vector<TKnownTab>{{"ddTax", "Tax Le&vels"}, {"fddPromo", "&Promo Items"}, {"fddRule", "&Rules"},
                                                     {"fddSize", "&Upsizes"}, {"ddSpecial", "Sp&ecials"}})
        stock.push_back(t);
    if (retail)
        for (const TKnownTab& t : std::vector<TKnownTab>{{"ddRetail", "&Retail"}, {"ddCol", "&Colors"}, {"ddStyle", "St&yles"}})
            stock.push_back(t);
    groups.push_back({"Stock Setup", stock});
    if (events) {
        groups.push_back({"Events",
                          {{"ddEvent", "&Events"}, {"ddEventType", "Event &Types"}, {"ddEventTypeLocStk", "&Par Levels"},
                           {"ddEventGroup", "&Historical Event Groups"}, {"ddVolGroup", "&Non-Profit Groups"},
                           {"ddEvLocVol", "Non-Profit Profile &Assignments"}, {"ddSheets", "Worksheet S&ummaries"},
                           {"ddSWK", "Stand &Worksheets"}, {"ddSale", "&Failed Sales"}}});
        groups.push_back({"Suite Catering",
                          {{"ddOrd", "Suite &Orders"}, {"ddInv", "&Invoices"}, {"ddCust", "&Customers"}, {"ddSuite", "&Suites"},
                           {"ddSupConfig", "Confi&guration"}}});
        groups.push_back({"Vending",
                          {{"ddOrders", "&Orders"}, {"ddLocOrd", "Clo&se Out"}, {"ddComm ", "Commission &Rates"}, {"ddComGrp", "&Loads"},
                           {"ddVenType", "Vendor &Types"}, {"ddClerks", "&Vendors"}, {"ddConfig", "&Preferences"}}});
    }
    std::vector<TKnownTab> control;
    if (m && m->ShowOrders())
        control = {{"ddPOrder", "O&rders"}, {"ddPDeliv", "Deli&veries"}, {"ddTfr", "&Transfers"}};
    control.push_back({"ddBal", "On &Hand"});
    control.push_back({"ddTake", "Stoc&k Takes"});
    if (!events) {
        control.push_back({"ddEvtLoc", "&Spoilage and Adjustments"});
        control.push_back({"ddInvoice", "&Back Office Invoicing"});
    }
    groups.push_back({"Stock Control", control});
    if (m && m->GetApplicationType() != 1 && !organizations) {
        std::vector<TKnownTab> deps = {{"ddDep", "Departme&nts"}, {"ddLocation", "&Locations"}, {"ddLocType", "Location &Types"}};
        if (m->ShowSeatAssignment())
            deps.push_back({"ddSeatAss", "&Seat Assignments"});
        groups.push_back({"Departments", deps});
    }
    groups.push_back({"Members",
                      {{"ddMember", "&Members"}, {"ddMemberType", "M&ember Types"}, {"ddInterestGroup", "&Interest Groups"},
                       {"ddTag", "&Tags"}, {"ddTagType", "T&ag Types"}, {"ddLoy", "&Loyalty Conditions"}, {"ddEmail", "Email Me&ssage"},
                       {"ddBand", "&Wristbands"}}});
    groups.push_back({"Keypads", {{"ddKeypad", "&Keypads"}, {"ddGraph", "&Multimedia"}, {"ddKeySeq", "Key &Sequence"}}});
    if (organizations) {
        const QString org = CONST_ORGANIZATION_STR(), dep = CONST_DEPARTMENT_STR();
        groups.push_back({org + QStringLiteral("s"),
                          {{"ddOrgan", org}, {"ddDep", dep}, {"ddDepGrp", dep + QStringLiteral(" Groups")}, {"ddLoc", "&Locations"},
                           {"ddLocType", "Location &Types"}, {"ddTill", "Terminals"}, {"ddSeatAss", "&Seat Assignments"}}});
    }
    groups.push_back({"Clerks",
                      {{"ddClerk", "&Clerks"}, {"ddType", "&Types"}, {"ddLevel", "&POS Access Levels"}, {"ddClock", "&Time and Attendance"},
                       {"ddJob", "&Job Code"}, {"ddPay", "&Pay Rates"}}});
    if (events)
        groups.push_back({"Cashroom",
                          {{"ddQckDrop", "Quick Drop"}, {"ddMedia", "Media Setup"}, {"ddCashDrop", "Cash Drop"}, {"ddBank", "Bank"},
                           {"ddUnderBnk", "Under Bank"}, {"ddBankTemp", "Bank Template"}, {"ddDeposit", "Deposit"},
                           {"ddCloseCrm", "Close Cashroom"}, {"ddCCType", "Credit Card Type"}}});
    else
        groups.push_back({"Cash Up", {{"ddQckDrop", "Quick Drop"}, {"ddMedia", "Media Setup"}, {"ddLastDrop", "Last Drop"}}});
    return groups;
}
} // namespace

void TmgrDialogTabState::CompleteObjects()
{
    for (const auto& [module, tabs] : Catalogue())
        for (const TKnownTab& tab : tabs) {
            TDialogTabState* s = Find([&](const TDialogTabState& x) { return x.TabName == tab.name; });
            if (!s) {
                s = Add();
                s->Available = true;
            }
            s->TabName = tab.name;
            s->DisplayTabName = QString(tab.caption).remove(QLatin1Char('&'));
            s->ModuleName = module;
        }
}

namespace {
TmgrDialogTabState& SharedTabStates()
{
    static TmgrDialogTabState shared;
    return shared;
}
} // namespace

bool DialogTabNameExists(int id, const QString& tabName)
{
    TmgrDialogTabState states;
    states.Load();
    return states.Find([&](const TDialogTabState& s) { return s.TabName == tabName && s.ID != id && s.Code != QLatin1String("DELETED"); })
           != nullptr;
}

bool DialogTabAvailableByTabName(const QString& tabName)
{
    TmgrDialogTabState& shared = SharedTabStates();
    shared.Reload();
    return shared.GetAvailableByTabName(tabName);
}

bool SetAvailableByTabName(const QString& tabName, bool available)
{
    TmgrDialogTabState& shared = SharedTabStates();
    shared.Reload();
    TDialogTabState temporary;
    if (const TDialogTabState* s = shared.ObjectByTabName(tabName)) {
        temporary.Assign(s);
        temporary.SetChanged();
    }
    temporary.TabName = tabName;
    temporary.Available = available;
    temporary.Save();
    return true;
}

} // namespace bv
