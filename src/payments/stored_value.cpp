#include "payments/stored_value.h"

#include "core/settings_record.h"
#include "objects/declared.h"
#include "objects/venue/organization.h"
#include "objects/venue/till.h"
#include "payments/outside_library.h"
#include "payments/payment_helpers.h"

#include <QHash>
#include <algorithm>
#include <mutex>

namespace bv {

namespace {

const QString kLibrary = QStringLiteral("stiapi32.dll");

// One export: bound on first use, never again after a failure.
struct TBinding {
    const char* Name;
    void* Entry = nullptr;
    bool Tried = false;
};

std::mutex g_bindMutex;
TBinding g_getBalance{"_STI_GetBalance"};
TBinding g_debit{"_STI_DebitAccount"};
TBinding g_credit{"_STI_CreditAccount"};

// Every call into the library, and only the call, holds this.
std::mutex g_storedValueLock;

template <typename F>
F Bound(TBinding& b)
{
    std::lock_guard lock(g_bindMutex);
    if (!b.Tried) {
        b.Tried = true;
        b.Entry = BindOutsideFunction(QLatin1String(b.Name), kLibrary);
    }
    return reinterpret_cast<F>(b.Entry);
}

} // namespace

TStoredValueOptions StoredValueOptions(quint16 till)
{
    TStoredValueOptions o;
    if (!IsDatabaseMode())
        return o; // the organisations live in the database
    try {
        std::unique_ptr<TTill> slot;
        if (auto organization = FindTillOrganization(till, slot)) {
            o.Location = IntegerOrZero(organization->GetSystemOptionByID_Query(204));
            o.Suffix = IntegerOrZero(organization->GetSystemOptionByID_Query(207));
        }
    } catch (...) {
        // no organisation: both 0
    }
    return o;
}

QByteArray StoredValueAccountNumber(const QByteArray& cardText, int suffix)
{
    QByteArray account = cardText.mid(1, 9);
    const QByteArray chars = cardText.mid(11, 2);
    if (suffix == 1) {
        bool ok = false;
        const int n = chars.toInt(&ok);
        account += QByteArray::number(ok && n >= 0 ? n : 0);
    } else if (suffix == 2) {
        account += chars;
    } else {
        account += '0';
    }
    return account;
}

QString MaskAccount(const QByteArray& account)
{
    const qsizetype shown = std::min<qsizetype>(4, account.size() / 2);
    return QString(account.size() - shown, QLatin1Char('*')) + QString::fromLatin1(account.right(shown));
}

int32_t StoredValueGetBalance(const QByteArray& account, int32_t& balance, int location)
{
    auto fn = Bound<STI_GetBalanceFn>(g_getBalance);
    if (!fn)
        return kStoredValueNotLoaded;
    QByteArray text = account;
    std::lock_guard lock(g_storedValueLock);
    return fn(text.data(), &balance, uint16_t(location));
}

int32_t StoredValueDebit(const QByteArray& account, int32_t amount, int location)
{
    auto fn = Bound<STI_DebitAccountFn>(g_debit);
    if (!fn)
        return kStoredValueNotLoaded;
    QByteArray text = account;
    int32_t scratch = 0;
    std::lock_guard lock(g_storedValueLock);
    return fn(text.data(), amount, 0, uint16_t(location), &scratch);
}

int32_t StoredValueCredit(const QByteArray& account, int32_t amount, int location)
{
    auto fn = Bound<STI_CreditAccountFn>(g_credit);
    if (!fn)
        return kStoredValueNotLoaded;
    QByteArray text = account;
    std::lock_guard lock(g_storedValueLock);
    return fn(text.data(), amount, 0, uint16_t(location));
}

int32_t StoredValuePost(const QByteArray& account, int32_t amount, int location)
{
    return amount < 0 ? StoredValueCredit(account, amount, location) : StoredValueDebit(account, amount, location);
}

QString StoredValueErrorText(int32_t code)
{
    static const QHash<int32_t, const char*> texts = {
        {-30035, "stop uploading transactions"},
        {-30034, "resend current tran for upload"},
        {-30033, "tran upload successful"},
        {-30032, "transaction was denied"},
        {-30031, "transaction was forwarded to file"},
        {-30030, "could not forward trans to file"},
        {-30024, "Crypt key missing from config"},
        {-30023, "TP IP missing from config"},
        {-30022, "DC IP missing from config"},
        {-30021, "offline specifier missing in config"},
        {-30020, "offline path is missing from config"},
        {-30019, "risk amount missing from config"},
        {-30018, "Config File Not Loaded"},
        {-30017, "credit/debit amount > 0xffffff"},
        {-30016, "couldn't get IP Bytes from structure"},
        {-30015, "couldn't set IP Bytes in structure"},
        {-30014, "couldn't get IP DWord from structure"},
        {-30013, "setting an IP DWord failed"},
        {-30012, "getting an IP Word failed"},
        {-30011, "setting an IP Word failed"},
        {-30010, "server cannot communicate with TP"},
        {-30009, "data in != data out"},
        {-30008, "read from server failed"},
        {-30007, "write to server failed"},
        {-30006, "socket not defined"},
        {-30005, "inable to disconnect from server"},
        {-30004, "inable to connect to server"},
        {-30003, "no data left in envelope"},
        {-30002, "exceeded size of envelope"},
        {-30001, "no memory for envelope"},
        {-30000, "no envelope defined"},
        {-1005, "Unable to connect to server"},
        {kStoredValueNotLoaded, "Unable to load stiapi32.dll"},
    };
    const auto it = texts.constFind(code);
    return QLatin1String(it != texts.constEnd() ? it.value() : "Uknown error");
}

void ResetStoredValueBindingsForTests()
{
    std::lock_guard lock(g_bindMutex);
    for (TBinding* b : {&g_getBalance, &g_debit, &g_credit}) {
        b->Entry = nullptr;
        b->Tried = false;
    }
}

} // namespace bv
