// The loyalty-access library as the loyalty link's tests meet it: every call written as one
// line to "Tollivant.calls" in the program folder; a method named in "Tollivant.raise" there
// raises instead.

#include "dataaccess/loyalty_link_records.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

std::string Folder()
{
    const char* home = std::getenv("BRENVAULT_HOME");
    return home ? std::string(home) + "/" : std::string("./");
}

std::string Utf8(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? char(*text) : '?';
    return out;
}

void Call(const std::string& method, const std::string& line)
{
    std::ifstream raise(Folder() + "Tollivant.raise");
    std::string name;
    if (raise && std::getline(raise, name) && name == method)
        throw std::runtime_error("the loyalty server did not answer");
    std::ofstream(Folder() + "Tollivant.calls", std::ios::app) << method << line << "\n";
}

template <typename Item>
std::string List(int32_t count, const Item* const* items)
{
    std::string out;
    for (int32_t i = 0; i < count; ++i)
        out += (i ? "," : " ") + std::to_string(items[i]->ID) + ":" + Utf8(items[i]->Description);
    return out;
}

} // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void RequestLoyaltyXmlRecord() {}
EXPORT void RequestLoyaltyRecord() {}

EXPORT void SubmitRevenueCenters(int32_t operation, const ArrayOfVLSRevenueCenter* items)
{
    Call("SubmitRevenueCenters", " " + std::to_string(operation) + List(items->Count, items->Items));
}

EXPORT void SubmitStockFamily(int32_t operation, const VLSStockFamily* family, const ArrayOfVLSStock* members)
{
    Call("SubmitStockFamily", " " + std::to_string(operation) + " " + std::to_string(family->ID) + ":" +
                                  Utf8(family->Description) + " [" + List(members->Count, members->Items) + "]");
}

EXPORT void SubmitStock(int32_t operation, const ArrayOfVLSStock* items)
{
    Call("SubmitStock", " " + std::to_string(operation) + List(items->Count, items->Items));
}

EXPORT void SubmitTax(int32_t operation, const ArrayOfVLSTax* items)
{
    std::string types;
    for (int32_t i = 0; i < items->Count; ++i)
        types += (i ? "," : " types ") + std::to_string(items->Items[i]->Type_);
    Call("SubmitTax", " " + std::to_string(operation) + List(items->Count, items->Items) + types);
}

EXPORT void SubmitMedia(int32_t operation, const ArrayOfVLSMedia* items)
{
    Call("SubmitMedia", " " + std::to_string(operation) + List(items->Count, items->Items));
}

EXPORT void InitializeConnection(int32_t number, const char* first, const char* second)
{
    Call("InitializeConnection", " " + std::to_string(number) + " " + first + " " + second);
}

EXPORT void SetOutputProcedure(LoyaltyOutputProcedure) { Call("SetOutputProcedure", ""); }
