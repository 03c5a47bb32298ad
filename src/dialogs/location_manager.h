#pragma once
// The location manager: the location module's window, whose pages are the review tabs of the
// venue (departments or sites, locations, terminals, location types or report groups, the site
// tree, seat assignments).
// Pages are placed by the edition and the stored tab states; each page coming on top reloads.

#include "dataaccess/morlaith_interface.h"
#include "dialogs/department_tab.h"
#include "dialogs/location_tab.h"
#include "dialogs/location_type.h"
#include "dialogs/seat_assignment.h"
#include "dialogs/venue/site_tree_tab.h"
#include "dialogs/venue/terminal_tab.h"
#include "ui/module_window.h"

namespace bv {

class TfrmMorlaithRvw : public TfrmBASEDevExDialog {
public:
    explicit TfrmMorlaithRvw(QWidget* parent = nullptr);
};

class TddMorlaithRvw : public TddBASEModuleDevEx {
public:
    explicit TddMorlaithRvw(void* owner = nullptr);
    ~TddMorlaithRvw() override;

    void InitializeSystemClerk(int clerkID);
    void ExecuteFilter() override { OnTabChange(); }
    void OnTabChange() override;
    void OnTabNew() override;
    void OnTabModify() override;
    void OnTabDelete() override;
    void OnTabCopy() override;
    void ExecuteHelpFile() override;

    // The grid tab of the page on top, none for another page (the site tree).
    TddBASEDevExQuantumGridTab* TabOnTop() const;
    bool SiteTreeOnTop() const;

    TfrmMorlaithRvw* Frm = nullptr;
    std::unique_ptr<TddDepartmentDevExQuantumTab> Departments;
    std::unique_ptr<TddLocationDevExQuantumTab> Locations;
    std::unique_ptr<TddTillDevExQuantumTab> Tills;
    std::unique_ptr<TddLocationTypeDevExQuantumTab> LocationTypes;
    std::unique_ptr<TddSiteQuantumTreeListTab> SiteTree;
    std::unique_ptr<TddSeatAssignmentDevExQuantumTab> SeatAssignments;

private:
    bool constructing_ = true;
};

// A location manager as the location module's window.
TLocationManagerWindow MakeLocationManager();

} // namespace bv
