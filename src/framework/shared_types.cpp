#include "framework/shared_types.h"

#include "platform/registry.h"
#include "platform/text8.h"

namespace bv {

int ReturnPaymentTypeAsInteger(TPaymentType type)
{
    return static_cast<int>(type) + 1;
}

TPaymentType ReturnIntegerAsPaymentType(int n)
{
    return n >= 2 && n <= 8 ? static_cast<TPaymentType>(n - 1) : ptCash;
}

QString ReturnPaymentTypeAsString(TPaymentType type)
{
    switch (type) {
    case ptCash: return QStringLiteral("Cash");
    case ptCreditCard: return QStringLiteral("Credit Card");
    case ptInvoice: return QStringLiteral("Invoice");
    case ptEscrow: return QStringLiteral("Escrow");
    case ptCredit: return QStringLiteral("Credit");
    case ptOther: return QStringLiteral("Other");
    case ptComplimentary: return QStringLiteral("Complimentary");
    case ptADO: return QStringLiteral("Paid to ADO");
    }
    return {};
}

int ReturnCustomerTaxStatusAsInteger(TCustomerTaxStatus status)
{
    switch (status) {
    case ctTaxed: return 1;
    case ctNotTaxed: return 2;
    }
    return 0;
}

TCustomerTaxStatus ReturnIntegerAsCustomerTaxStatus(int n)
{
    return n == 2 ? ctNotTaxed : ctTaxed;
}

QString ReturnCustomerTaxStatusAsString(TCustomerTaxStatus status)
{
    switch (status) {
    case ctTaxed: return QStringLiteral("Taxed");
    case ctNotTaxed: return QStringLiteral("Not Taxed");
    }
    return {};
}

std::array<char, 1024> StringAsChar1024(const QString& text)
{
    std::array<char, 1024> block{};
    WriteField(block.data(), block.size(), text, FieldEnd::Terminated);
    return block;
}

bool TRegistryDirector::LoadReadOnly(const QString& key)
{
    values_.clear();
    Registry registry(machine_ ? RegistryHive::Machine : RegistryHive::User);
    if (!registry.OpenKeyReadOnly(key))
        return false;
    for (const QString& name : registry.GetValueNames()) {
        QString text;
        switch (registry.GetDataType(name)) {
        case RegistryType::Integer: text = QString::number(registry.ReadInteger(name)); break;
        case RegistryType::Float: text = QString::number(registry.ReadFloat(name), 'g', 17); break;
        case RegistryType::Binary: text = QString::fromLatin1(registry.ReadBinary(name).toHex()); break;
        default: text = registry.ReadString(name); break;
        }
        values_.insert(name.toCaseFolded(), text);
    }
    return true;
}

QString TRegistryDirector::FieldValue(const QString& name) const
{
    return values_.value(name.toCaseFolded());
}

} // namespace bv
