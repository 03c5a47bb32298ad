#include "objects/support/suite_order_query.h"

#include "framework/common_convert.h"
#include "framework/common_math.h"
#include "objects/declared.h"

#include <algorithm>

namespace bv {

namespace {

// An ID list inside a sub-select, as one condition line.
void InSubSelect(BoSql& sql, const QString& head, const QString& column, const QString& list, const QString& tail)
{
    BoSql inner;
    IDListCondition(inner, column, list);
    BoSql line{head + inner.Lines().join(QString()) + tail};
    for (const auto& v : inner.Values())
        line.Bind(v);
    sql.Append(line);
}

// Left-aligned in `width` (longer texts stay whole) or right-aligned.
QString Left(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); }
QString Right(const QString& s, int width) { return s.rightJustified(width, QLatin1Char(' ')); }

} // namespace

void QSuiteOrderSummaryFilter::GetConditions(BoSql& sql) const
{
    const auto equal = [&](const char* column, int value) {
        if (value != 0)
            sql.Add(QLatin1String(column) + QStringLiteral(" = ?"), value);
    };
    equal("SOS.EventID", EventID);
    equal("SOS.SuiteID", SuiteID);
    equal("SOS.CustomerID", CustomerID);
    equal("SOS_SUITE.OrganizationID", OrganizationID);
    equal("SOS.ServerClerkID", ServerClerkID);
    if (SaleState == 1)
        sql.Add(QStringLiteral("COALESCE( SOS.SaleID , 0 ) = 0"));
    else if (SaleState == 2)
        sql.Add(QStringLiteral("COALESCE( SOS.SaleID , 0 ) <> 0"));
    if (InvoiceState == 1)
        sql.Add(QStringLiteral("COALESCE( SOS.CustomerInvoiceID , 0 ) <> 0"));
    else if (InvoiceState == 2)
        sql.Add(QStringLiteral("COALESCE( SOS.CustomerInvoiceID , 0 ) = 0"));
    equal("SOS.CustomerInvoiceID", CustomerInvoiceID);
    if (!IDList.trimmed().isEmpty())
        IDListCondition(sql, QStringLiteral("SOS.ID"), IDList);
    if (!MediaLogicalIDs.trimmed().isEmpty())
        InSubSelect(sql,
                    QStringLiteral("SOS.ID in (select SuiteOrderSummaryID from tblSuiteOrderSummaryTransaction where MediaID in "
                                   "(select ID from tblMedia where "),
                    QStringLiteral("LogicalID"), MediaLogicalIDs, QStringLiteral(") )"));
    equal("SOS.TableNumber", TableNumber);
    if (TableState == 1)
        sql.Add(QStringLiteral("SOS.TableNumber <> 0"));
    else if (TableState == 2)
        sql.Add(QStringLiteral("SOS.TableNumber = 0"));
    if (DateCreatedFrom.isValid())
        sql.Add(QStringLiteral("SOS.DateCreated >= ?"), QDateTime(DateCreatedFrom.date(), QTime(0, 0)));
    sql.Add(QStringLiteral("COALESCE( SOS.IsDeleted , 'N' ) <> 'Y'"));
}

bool QmgrSuiteOrderSummary::Load()
{
    items_.clear();
    names_.clear();
    BoSql sql{QStringLiteral("select SOS.ID as ID, SOS_EVENT.Description as EventName, SOS_SUITE.Description as SuiteName,"),
              QStringLiteral("  SOS_CUSTOMER.Name as CustomerName"), QStringLiteral("from tblSuiteOrderSummary SOS"),
              QStringLiteral("left outer join tblEvent SOS_EVENT on (SOS_EVENT.ID = SOS.EventID )"),
              QStringLiteral("left outer join tblSuite SOS_SUITE on (SOS_SUITE.ID = SOS.SuiteID )"),
              QStringLiteral("left outer join tblCustomer SOS_CUSTOMER on (SOS_CUSTOMER.ID = SOS.CustomerID )")};
    BoSql conditions;
    Filter.GetConditions(conditions);
    sql.Append(FormatWhere(conditions));
    sql.Add(QStringLiteral("order by SOS.ID"));
    auto query = BoRun(QStringLiteral("QmgrSuiteOrderSummary.Load"), sql);
    if (!query || !query->IsSuccessful())
        return false;
    std::vector<std::pair<int, std::array<QString, 3>>> rows;
    for (query->First(); !query->Eof(); query->Next())
        rows.push_back({query->FieldByName(QStringLiteral("ID")).AsInteger(),
                        {query->FieldByName(QStringLiteral("EventName")).AsString(), query->FieldByName(QStringLiteral("SuiteName")).AsString(),
                         query->FieldByName(QStringLiteral("CustomerName")).AsString()}});
    for (const auto& [id, names] : rows) {
        auto summary = std::make_unique<QSuiteOrderSummary>();
        summary->ID = id;
        summary->Load();
        summary->ActivateSubjects(true, true);
        items_.push_back(std::move(summary));
        names_.push_back(names);
    }
    return true;
}

QSuiteOrderSummary* QmgrSuiteOrderSummary::Add()
{
    items_.push_back(std::make_unique<QSuiteOrderSummary>());
    items_.back()->ActivateSubjects(true, false);
    names_.push_back({});
    return items_.back().get();
}

namespace {
template <class Get>
double SumOver(const std::vector<std::unique_ptr<QSuiteOrderSummary>>& items, Get get)
{
    double sum = 0;
    for (const auto& s : items)
        sum += get(*s);
    return sum;
}
} // namespace

double QmgrSuiteOrderSummary::CalculatedOrders_IncludingTax(QSuiteOrderSet o, bool p, int f) const
{
    return SumOver(items_, [&](const QSuiteOrderSummary& s) { return s.Totals(o, p, f).Total; });
}
double QmgrSuiteOrderSummary::CalculatedOrders_TaxExc(QSuiteOrderSet o, bool p, int f) const
{
    return SumOver(items_, [&](const QSuiteOrderSummary& s) { return s.Totals(o, p, f).TaxExc; });
}
double QmgrSuiteOrderSummary::CalculatedOrders_TaxInc(QSuiteOrderSet o, bool p, int f) const
{
    return SumOver(items_, [&](const QSuiteOrderSummary& s) { return s.Totals(o, p, f).TaxInc; });
}
double QmgrSuiteOrderSummary::CalculatedServiceCharge_IncludingTax(QSuiteOrderSet o, bool p, int f) const
{
    return SumOver(items_, [&](const QSuiteOrderSummary& s) {
        const TSuiteOrderTotals t = s.Totals(o, p, f);
        return t.ServiceCharge + t.ServiceTaxExc;
    });
}
double QmgrSuiteOrderSummary::CalculatedSuiteDiscount(QSuiteOrderSet o, bool p, int f) const
{
    return SumOver(items_, [&](const QSuiteOrderSummary& s) { return s.Totals(o, p, f).Discount; });
}
double QmgrSuiteOrderSummary::CalculatedOrders_TipTotal() const
{
    return SumOver(items_, [](const QSuiteOrderSummary& s) { return s.Transactions ? s.Transactions->CalculatedTotalTip() : 0.0; });
}

QString QmgrSuiteOrderSummary::GetMediaTotals() const
{
    struct Work {
        int MediaID;
        QString Name;
        double Amount;
    };
    std::vector<Work> work;
    for (const auto& s : items_) {
        if (!s->Transactions)
            continue;
        for (int i = 0; i < s->Transactions->GetCount(); ++i) {
            const QSuiteOrderSummaryTransaction* t = s->Transactions->GetItem(i);
            if (t->IsRemoved() || (t->MediaIsCreditCard && t->PaymentState != sotPaid))
                continue;
            auto w = std::find_if(work.begin(), work.end(), [&](const Work& k) { return k.MediaID == t->MediaID; });
            if (w == work.end())
                w = work.insert(work.end(), {t->MediaID, t->MediaDescription, 0.0});
            w->Amount += t->Amount + t->TipAmount;
        }
    }
    QStringList lines;
    for (const Work& w : work)
        lines << Left(w.Name, 16).left(16) + QLatin1Char(':') + Right(TCommonConvert::FloatToCurrencyString(w.Amount), 15);
    return lines.join(QLatin1Char('\n'));
}

QString QmgrSuiteOrderSummary::GetStockTotals() const
{
    struct Work {
        int StockID;
        QString Description;
        double Quantity, Value;
    };
    std::vector<Work> work;
    for (const auto& s : items_)
        for (const QSuiteOrder* order : {s->AdvanceDayOrder.get(), s->EventDayOrder.get()}) {
            if (!order->Items)
                continue;
            for (int i = 0; i < order->Items->GetCount(); ++i) {
                const QSuiteOrderItem* item = order->Items->GetItem(i);
                if (item->IsRemoved() || item->StockPLU >= 19000)
                    continue;
                auto w = std::find_if(work.begin(), work.end(), [&](const Work& k) { return k.StockID == item->StockID; });
                if (w == work.end())
                    w = work.insert(work.end(), {item->StockID, item->StockDescription, 0.0, 0.0});
                w->Quantity += item->Quantity();
                w->Value += item->CalculatedTotal();
            }
        }
    QStringList lines;
    for (const Work& w : work)
        lines << Right(QString::number(qint64(w.Quantity)), 5) + QStringLiteral("x ") + Left(w.Description, 16)
                     + Right(TCommonConvert::FloatToCurrencyString(w.Value), 9);
    return lines.join(QLatin1Char('\n'));
}

void QmgrSuiteOrderSummary::SortByEventSuiteCustomer()
{
    std::vector<std::size_t> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (int k = 0; k < 3; ++k) {
            const int c = QString::compare(names_[a][std::size_t(k)], names_[b][std::size_t(k)], Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::vector<std::unique_ptr<QSuiteOrderSummary>> items;
    std::vector<std::array<QString, 3>> names;
    for (std::size_t i : order) {
        items.push_back(std::move(items_[i]));
        names.push_back(names_[i]);
    }
    items_ = std::move(items);
    names_ = std::move(names);
}

bool AssignInvoiceID(const QSuiteOrderSummary& summary, int invoiceID)
{
    if (summary.ID == 0)
        return false;
    auto q = BoRun(QStringLiteral("QSuiteOrderSummary.AssignInvoiceID"),
                   BoSql{QStringLiteral("update tblSuiteOrderSummary set CustomerInvoiceID = ? where ID = ?")}.Bind(invoiceID).Bind(summary.ID));
    return q && q->IsSuccessful();
}

double UnpaidBalance(const QSuiteOrderSummary& summary)
{
    const double paid = summary.Transactions ? summary.Transactions->CalculatedTotalPayment(false) : 0.0;
    return RoundCents(summary.Totals(soBoth).Total - paid);
}

int GenerateUniqueTableNumber(QSuiteOrderSummary& summary)
{
    const QString label = QStringLiteral("QSuiteOrderSummary.GenerateUniqueTableNumber");
    const int a = BoScalar(label, BoSql{QStringLiteral("select max( TableNumber ) as cnt from tblSuiteOrderSummary ")}, QStringLiteral("cnt")).toInt();
    const int b = BoScalar(label, BoSql{QStringLiteral("select max( LogicalID ) as cnt from tblTable where TillLogicalID = 2 ")},
                           QStringLiteral("cnt"))
                      .toInt();
    summary.TableNumber = std::max(a, b) + 1;
    return summary.TableNumber;
}

} // namespace bv
