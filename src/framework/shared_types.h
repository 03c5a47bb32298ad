#pragma once
// Small types shared by the business objects and dialogs, with their integer and text forms.

#include <QHash>
#include <QString>
#include <array>
#include <functional>

namespace bv {

// The result of a clerk logon.
enum TLoginType : int { ltFailed = 0, ltSimple = 1, ltCCAccess = 2, ltAdminAccess = 3, ltCCAdminAccess = 4 };

// Checks a logon: clerk number, password, whether the till password suffices, whether the
// password must be changed, whether card access is required.
using TValidateLogon = std::function<TLoginType(int clerkNumber, const QString& password, bool allowSimple,
                                                bool changePassword, bool requiresCard)>;

enum TPaymentType : int { ptCash, ptCreditCard, ptInvoice, ptEscrow, ptCredit, ptOther, ptComplimentary, ptADO };

int ReturnPaymentTypeAsInteger(TPaymentType type);     // 1..8
TPaymentType ReturnIntegerAsPaymentType(int n);        // 2..8, anything else ptCash
QString ReturnPaymentTypeAsString(TPaymentType type);  // "Cash", "Credit Card", ...

enum TCustomerTaxStatus : int { ctTaxed, ctNotTaxed };

int ReturnCustomerTaxStatusAsInteger(TCustomerTaxStatus status); // 1, 2
TCustomerTaxStatus ReturnIntegerAsCustomerTaxStatus(int n);      // 2 not taxed, else taxed
QString ReturnCustomerTaxStatusAsString(TCustomerTaxStatus status);

// A text as the 1024-byte character block the module entries take: Windows-1252, at most
// 1023 characters, always zero-terminated, the rest zeros.
std::array<char, 1024> StringAsChar1024(const QString& text);

// Reads the values of one registry key as texts.
class TRegistryDirector {
public:
    void SetRootKeyLOCAL_MACHINE() { machine_ = true; }
    void SetRootKeyCURRENT_USER() { machine_ = false; }
    // Loads the key's values; false (and nothing loaded) when the key does not exist.
    bool LoadReadOnly(const QString& key);
    QString FieldValue(const QString& name) const; // "" when missing

private:
    bool machine_ = true;
    QHash<QString, QString> values_; // keyed by the folded name
};

} // namespace bv
