#include "payments/loyalty_module.h"

#include "core/library_binding.h"
#include "payments/outside_library.h"

#include <iterator>
#include <mutex>

namespace bv {

namespace {

const QString kModule = QStringLiteral("Tollivant.dll");

struct TBinding {
    const char* Name;
    void* Entry = nullptr;
    bool Tried = false;
};

std::mutex g_mutex;
TBinding g_loyalty{"RequestLoyaltyRecord"};
TBinding g_details{"RequestCCDetails"};
TBinding g_error{"GetErrorMessage"};

template <typename F>
F Bound(TBinding& b)
{
    GetOrLoadDLL(DataAccessModulePath()); // the module reaches the site through it
    std::lock_guard lock(g_mutex);
    if (!b.Tried) {
        b.Tried = true;
        b.Entry = BindOutsideFunction(QLatin1String(b.Name), kModule);
    }
    return reinterpret_cast<F>(b.Entry);
}

QString Wide(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace

std::optional<VLSLoyalty> CallRequestLoyaltyRecord(qint32 member)
{
    auto fn = Bound<RequestLoyaltyRecordFn>(g_loyalty);
    const TollivantLoyalty* r = fn ? fn(member) : nullptr;
    if (!r)
        return std::nullopt;
    VLSLoyalty v;
    v.ID = r->ID;
    v.Name_ = Wide(r->Name_);
    v.PointsBalance = r->PointsBalance;
    v.DollarBalance = r->DollarBalance;
    v.DollarLimit = r->DollarLimit;
    v.ConversionRatio = r->ConversionRatio;
    return v;
}

std::optional<VLSCCDetails> CallRequestCCDetails(qint32 member)
{
    auto fn = Bound<RequestCCDetailsFn>(g_details);
    const TollivantCCDetails* r = fn ? fn(member) : nullptr;
    if (!r)
        return std::nullopt;
    VLSCCDetails v;
    v.CCNumber = Wide(r->CCNumber);
    v.CCExpiry = Wide(r->CCExpiry);
    v.FirstName = Wide(r->FirstName);
    v.LastName = Wide(r->LastName);
    v.Zip = Wide(r->Zip);
    v.BillingAddress = Wide(r->BillingAddress);
    v.City = Wide(r->City);
    v.State = Wide(r->State);
    v.PhoneNumber = Wide(r->PhoneNumber);
    return v;
}

std::optional<QString> CallLoyaltyGetErrorMessage()
{
    auto fn = Bound<GetErrorMessageFn>(g_error);
    if (!fn)
        return std::nullopt;
    char16_t text[512] = {};
    fn(text, int32_t(std::size(text)));
    text[std::size(text) - 1] = 0;
    return QString::fromUtf16(text);
}

void ResetLoyaltyBindingsForTests()
{
    std::lock_guard lock(g_mutex);
    for (TBinding* b : {&g_loyalty, &g_details, &g_error}) {
        b->Entry = nullptr;
        b->Tried = false;
    }
}

} // namespace bv
