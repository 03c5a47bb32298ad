#pragma once
// The loyalty link: the site's products, revenue centres, stock families, tax levels and
// tenders handed to an outside loyalty system through the loyalty-access library
// ("Tollivant.dll", the file Tollivant.so in the program folder). One link per organisation
// this workstation serves (options 184 "L" and 185 the workstation); a till's update goes to
// the link of its location's organisation.

#include "dataaccess/loyalty_link_records.h"

#include <QString>
#include <memory>
#include <vector>

namespace bv {

class TDynamicDLLManager;
class TOrganization;

class TLCSInterface {
public:
    static constexpr const char* Library = "Tollivant.dll";
    TLCSInterface();
    ~TLCSInterface();
    TLCSInterface(const TLCSInterface&) = delete;
    TLCSInterface& operator=(const TLCSInterface&) = delete;

    void RequestVemraSQLEchangeTillUpdate(int till, int updateType, const QString& idList);
    void ProcessStockUpdate(const QString& idList, bool deleted);
    void ProcessLocationUpdate(const QString& idList, bool deleted);
    void ProcessStockFamilyUpdate(const QString& idList, bool deleted);
    void ProcessTaxUpdate(const QString& idList);
    void ProcessMediaUpdate(const QString& idList);
    // The texts go to the library only: never logged or shown.
    void InitializeConnection(int number, const QString& first, const QString& second);
    void SetOutputProcedure(LoyaltyOutputProcedure procedure);

    std::unique_ptr<TOrganization> Organization;

private:
    std::unique_ptr<TDynamicDLLManager> dll_;
    void* requestXmlRecord_ = nullptr;
    void* requestRecord_ = nullptr;
    SubmitRevenueCentersFn submitRevenueCenters_ = nullptr;
    SubmitStockFamilyFn submitStockFamily_ = nullptr;
    SubmitStockFn submitStock_ = nullptr;
    SubmitTaxFn submitTax_ = nullptr;
    SubmitMediaFn submitMedia_ = nullptr;
    InitializeConnectionFn initializeConnection_ = nullptr;
    SetLoyaltyOutputProcedureFn setOutputProcedure_ = nullptr;
};

class TmgrLCSInterface {
public:
    TmgrLCSInterface(); // makes the links of this workstation's organisations
    ~TmgrLCSInterface();
    void CreateConnections();
    TLCSInterface* Add();
    int GetCount() const { return int(links_.size()); }
    TLCSInterface* GetItem(int index) const { return links_.at(std::size_t(index)).get(); }
    void SetItem(int index, std::unique_ptr<TLCSInterface> link) { links_.at(std::size_t(index)) = std::move(link); }
    // True when a link serves the till's organisation (and got the request).
    bool RequestVemraSQLEchangeTillUpdate(int till, int updateType, const QString& idList);
    void SetOutputProcedure(LoyaltyOutputProcedure procedure);

private:
    std::vector<std::unique_ptr<TLCSInterface>> links_;
};

// The module's link list: made after the module's start, freed before it is unloaded.
TmgrLCSInterface* LoyaltyLinks();
void StartLoyaltyLinks();
void FreeLoyaltyLinks();

} // namespace bv
