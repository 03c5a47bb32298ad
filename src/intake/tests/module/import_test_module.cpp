// A data-access module for the sale import's tests, loaded as "Sarnveld.so" from a test's
// program folder. It writes every call it gets, with the records handed to it, as text lines
// to the file named by BV_MODULE_LOG; the exports named in BV_MODULE_REFUSE (comma list), or
// in the file named by BV_MODULE_REFUSE_FILE, refuse with result 1008 and "<name> refused".
// Built with BV_NO_RESULT_MESSAGE it has no "ResultMessage".

#include "core/data_access_abi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int g_result = 0;
std::string g_message;

std::string Num(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

std::string Text(const char* t)
{
    return std::string("[") + (t ? t : "") + "]";
}

void Record(const std::string& line)
{
    const char* path = std::getenv("BV_MODULE_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

// Sets the call's result; non-zero when the test asked this export to refuse.
int Outcome(const char* name)
{
    const char* refuse = std::getenv("BV_MODULE_REFUSE");
    std::string names = refuse ? refuse : "";
    // A running program's module is told through a file.
    if (const char* file = std::getenv("BV_MODULE_REFUSE_FILE")) {
        if (FILE* f = std::fopen(file, "r")) {
            char text[256] = {};
            names = std::fgets(text, sizeof text, f) ? text : "";
            std::fclose(f);
        }
    }
    const std::string list = "," + names + ",";
    const bool refused = list.find(std::string(",") + name + ",") != std::string::npos;
    g_result = refused ? 1008 : 0;
    g_message = refused ? std::string(name) + " refused" : std::string();
    return g_result;
}

} // namespace

#define BV_EXPORT extern "C" __attribute__((visibility("default")))

BV_EXPORT int32_t LocalInit(BvOutputProcedure)
{
    return 1;
}
BV_EXPORT int32_t ResultID()
{
    return g_result;
}
#ifndef BV_NO_RESULT_MESSAGE
BV_EXPORT void ResultMessage(unsigned char* buffer)
{
    const std::size_t n = g_message.size() > 255 ? 255 : g_message.size();
    buffer[0] = static_cast<unsigned char>(n);
    std::memcpy(buffer + 1, g_message.data(), n);
}
#endif

BV_EXPORT int32_t SubmitSale_3(const VemraSale3* sale, TagBandHistoryList* history)
{
    const VLSSale2& s = *sale->LoyaltySale;
    if (Outcome("SubmitSale_3") != 0) {
        Record("SubmitSale_3 refused " + Num(s.ID));
        return 1;
    }
    char date[64];
    std::snprintf(date, sizeof date, "%04u-%02u-%02u %02u:%02u:%02u", s.Year, s.Month, s.Day, s.Hour, s.Minute,
                  s.Second);
    Record("SubmitSale_3 sale " + Num(s.ID) + " till " + Num(s.TerminalID) + " location " + Num(s.RevenueCenterID) +
           " " + date + " clerk " + Num(sale->ClerkID) + " table " + Num(sale->TableNumber) + " member " +
           Num(sale->MemberID) + " loyalty " + Num(s.LoyaltyID) + " card " + Text(sale->CreditCard) + " redemption " +
           Num(sale->Redemption));
    for (uint32_t i = 0; i < s.SaleItemCount; ++i) {
        const VLSSaleItemFractional& l = s.SaleItems[i];
        Record(" item " + Num(l.ID) + " qty " + Num(l.Qty) + " total " + Num(l.LineTotal) + " level " + Num(l.Misc2) +
               " text " + Text(l.StringData));
    }
    for (uint32_t i = 0; i < s.TaxItemCount; ++i)
        Record(" tax " + Num(s.TaxItems[i].ID) + " amount " + Num(s.TaxItems[i].Amount));
    for (uint32_t i = 0; i < s.TenderCount; ++i) {
        const VLSTender2& t = s.Tenders[i];
        Record(" tender " + Num(t.ID) + " amount " + Num(t.Amount) + " tip " + Num(t.TipAmount) + " drawer " +
               Num(t.DrawerIndex) + " card " + Text(t.CardNumber) + " expiry " + Text(t.CardExpiry) + " auth " +
               Text(t.CardAuth));
    }
    for (uint32_t i = 0; history && i < history->Count; ++i) {
        const TagBandHistoryItem& h = history->Items[i];
        Record(" tagband " + Num(h.TagBandListID) + " charge " + Num(h.ChargeAmount) + " after " +
               Num(h.AmountAfter) + " count " + Num(h.TagBandCount) + " code " + std::string(1, h.Code));
    }
    return 0;
}

BV_EXPORT int32_t MovementXMLAdd(const char* packet)
{
    Record(std::string("MovementXMLAdd ") + packet);
    return Outcome("MovementXMLAdd");
}
BV_EXPORT void CashCountOpen(int32_t till, double, bool temporary)
{
    Record("CashCountOpen " + Num(till) + (temporary ? " temporary" : ""));
    Outcome("CashCountOpen");
}
BV_EXPORT void CashCountAddMedia(int32_t media, double quantity)
{
    Record("CashCountAddMedia " + Num(media) + " " + Num(quantity));
    Outcome("CashCountAddMedia");
}
BV_EXPORT void CashCountAddClerk(int32_t clerk)
{
    Record("CashCountAddClerk " + Num(clerk));
    Outcome("CashCountAddClerk");
}
BV_EXPORT int32_t CashCountClose()
{
    Record("CashCountClose");
    return Outcome("CashCountClose");
}
BV_EXPORT int32_t PerformEODWastage(int32_t till, int32_t clerk, double)
{
    Record("PerformEODWastage " + Num(till) + " " + Num(clerk));
    return 0;
}
BV_EXPORT int32_t ConsolidatedTillReport(int32_t clerk, double, int32_t clerkNumber, int32_t terminal, int32_t kind)
{
    Record("ConsolidatedTillReport " + Num(clerk) + " " + Num(clerkNumber) + " " + Num(terminal) + " " + Num(kind));
    return 0;
}
BV_EXPORT void AddTillUpdate(int32_t till, int32_t kind, int32_t, const char*, bool wholeLocation)
{
    Record("AddTillUpdate " + Num(till) + " " + Num(kind) + (wholeLocation ? " location" : ""));
}
BV_EXPORT void ProcessPriorityUpdates2()
{
    Record("ProcessPriorityUpdates2");
}
BV_EXPORT void RequestTillUpdates2()
{
    Record("RequestTillUpdates2");
}
// The start-up registrations of database mode.
BV_EXPORT void SetSaleOutputProcedure(BvSaleOutputProcedure procedure)
{
    Record(std::string("SetSaleOutputProcedure") + (procedure ? "" : " none"));
}
BV_EXPORT void SetCardChargeProcedure(BvCardChargeProcedure) {}
BV_EXPORT void InitializeVemraSQLExchange()
{
    Record("InitializeVemraSQLExchange");
}
BV_EXPORT void SarnveldMode(int32_t mode)
{
    Record("SarnveldMode " + Num(mode));
}
