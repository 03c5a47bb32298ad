#include "objects/stock/supplier_submission.h"

#include "framework/bo_sql.h"
#include "objects/declared.h"
#include "objects/stock/supplier.h"

#include <vector>

namespace bv {

namespace {

const QString kTable = QStringLiteral("tblSupplier");
const QString kColumn = QStringLiteral("ServiceTypeDetails");

QChar Quote(int service) { return service == ssCepos ? QLatin1Char('\'') : QLatin1Char('"'); }
QChar Separator(int service) { return service == ssCepos ? QLatin1Char(',') : QLatin1Char(';'); }

QStringList Fields(int service, const TSupplierSubmission& d)
{
    if (service == ssCepos)
        return {d.Username, d.Password, d.Address, d.Directory};
    return {d.Username, d.Password, d.Address};
}

// Splits quoted fields; a doubled quote inside a field is one quote. An unquoted field is
// taken up to the next separator.
QStringList SplitQuoted(const QString& text, QChar quote, QChar separator)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == quote) {
                if (i + 1 < text.size() && text[i + 1] == quote) {
                    field += quote;
                    ++i;
                } else
                    quoted = false;
            } else
                field += c;
        } else if (c == quote)
            quoted = true;
        else if (c == separator) {
            fields << field;
            field.clear();
        } else
            field += c;
    }
    fields << field;
    return fields;
}

QString Decipher(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    if (const auto clear = TryDecryptColumnText(kTable, kColumn, stored))
        return *clear;
    return stored; // written in clear by an older version
}

} // namespace

QString FormatSupplierDetails(int serviceTypeID, const TSupplierSubmission& details)
{
    if (serviceTypeID != ssSysco && serviceTypeID != ssCepos)
        return {};
    const QChar quote = Quote(serviceTypeID);
    QStringList quoted;
    for (QString field : Fields(serviceTypeID, details))
        quoted << quote + field.replace(quote, QString(2, quote)) + quote;
    return quoted.join(Separator(serviceTypeID));
}

TSupplierSubmission ParseSupplierDetails(int serviceTypeID, const QString& text)
{
    TSupplierSubmission d;
    if ((serviceTypeID != ssSysco && serviceTypeID != ssCepos) || text.isEmpty())
        return d;
    const QStringList f = SplitQuoted(text, Quote(serviceTypeID), Separator(serviceTypeID));
    d.Username = f.value(0);
    d.Password = f.value(1);
    d.Address = f.value(2);
    if (serviceTypeID == ssCepos)
        d.Directory = f.value(3);
    return d;
}

TSupplierSubmission SupplierSubmissionDetails(const TSupplier& supplier)
{
    TSupplierSubmission d = ParseSupplierDetails(supplier.ServiceTypeID, supplier.ServiceTypeDetails);
    d.Password = Decipher(d.Password);
    return d;
}

bool SetSupplierSubmissionDetails(TSupplier& supplier, const TSupplierSubmission& details)
{
    if (supplier.ServiceTypeID != ssSysco && supplier.ServiceTypeID != ssCepos) {
        supplier.ServiceTypeDetails.clear();
        return true;
    }
    TSupplierSubmission stored = details;
    if (!stored.Password.isEmpty()) {
        if (!OpenColumnKey())
            return false;
        try {
            stored.Password = EncryptColumnText(kTable, kColumn, details.Password);
        } catch (...) {
            return false;
        }
    }
    supplier.ServiceTypeDetails = FormatSupplierDetails(supplier.ServiceTypeID, stored);
    return true;
}

int EncipherClearSupplierPasswords()
{
    if (!BoDirector())
        return 0;
    auto q = BoRun(QStringLiteral("Supplier details"),
                   BoSql{QStringLiteral("select ID, ServiceTypeID, ServiceTypeDetails from tblSupplier where ServiceTypeID in (?, ?)")}
                       .Bind(int(ssSysco))
                       .Bind(int(ssCepos)));
    if (!q || !q->IsSuccessful() || q->IsEmpty() || !OpenColumnKey())
        return 0;
    std::vector<std::pair<int, QString>> rewritten;
    for (q->First(); !q->Eof(); q->Next()) {
        const int service = q->Field(1).AsInteger();
        TSupplierSubmission d = ParseSupplierDetails(service, q->Field(2).AsString());
        if (d.Password.isEmpty() || TryDecryptColumnText(kTable, kColumn, d.Password))
            continue;
        try {
            d.Password = EncryptColumnText(kTable, kColumn, d.Password);
        } catch (...) {
            return 0;
        }
        rewritten.emplace_back(q->Field(0).AsInteger(), FormatSupplierDetails(service, d));
    }
    int count = 0;
    for (const auto& [id, text] : rewritten) {
        auto u = BoRun(QStringLiteral("Supplier details"),
                       BoSql{QStringLiteral("update tblSupplier set ServiceTypeDetails = ? where ID = ?")}.Bind(text).Bind(id));
        count += u && u->IsSuccessful() ? 1 : 0;
    }
    return count;
}

} // namespace bv
