#pragma once
// The till report generator: one till's report request made into the text of a receipt-width
// printout (lines ended CR LF). Made for one request: it loads the till, the clerks and the
// event the request names, writes its lines and hands them back. An empty text: no such till.
//
// Kinds: 1 clerk media, 2 clerk suite, 3 location item sales, 4 drawer media,
// 5 location cash variance, 6 production summary, 7 end-of-day summary.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <tuple>
#include <vector>

namespace bv {

class TClerk;
class TEvent;
class TLocation;
class TTill;

class TTillReportGenerator {
public:
    TTillReportGenerator();
    ~TTillReportGenerator();

    // The whole report of one kind; empty when the till is not found or the kind is unknown.
    QString Generate(int kind, int requestingClerk, int reportedClerk, int till, const QDateTime& businessDate);

    QString Process_ConsoldiatedLocationReport(int requestingClerk, int till, const QDateTime& date);
    QString Process_ConsoldiatedLocationMediaReport(int requestingClerk, int till, const QDateTime& date);
    QString Process_ConsoldiatedDrawerMediaReport(int requestingClerk, int till, const QDateTime& date);
    QString Process_ConsolidatedClerkReport(int requestingClerk, int reportedClerk, int till, const QDateTime& date);
    QString Process_ConsoldiatedSuiteReport(int requestingClerk, int reportedClerk, int till, const QDateTime& date);
    QString Process_ConsoldiatedProductionSummaryReport(int kind, int requestingClerk, int till, const QDateTime& date);

    // Money as the printouts show it: the site's sign, then the amount with two decimals
    // (a minus sign after the sign).
    static QString Currency(double amount);
    // "   4x Cash             $100.00": count in 4, "x ", text padded (never cut) to 14, amount in 9.
    static QString ItemLine(double count, double amount, const QString& text);

private:
    bool LoadObjects(int requestingClerk, int reportedClerk, int till, const QDateTime& date);
    void LoadReceiptHeader(const QString& title, bool clerkMode, const QString& tillCaption);
    void Close(const QString& separator);
    // An option of the organisation of the till's location's department; empty without one.
    QString OrganizationOption(int number) const;
    void UnprocessedLocationWarning(bool unprocessed);
    QString Text() const;

    std::unique_ptr<TTill> till_;
    std::unique_ptr<TClerk> requestingClerk_;
    std::unique_ptr<TClerk> reportedClerk_;
    std::unique_ptr<TEvent> event_;
    std::unique_ptr<TLocation> location_;
    bool tillFound_ = false;
    bool requestingFound_ = false;
    bool reportedFound_ = false;
    bool eventFound_ = false;
    QStringList lines_;
};

// The database procedures and functions the reports run; idempotent.
void RegisterTillReportProcedures();
// The report functions as (name, argument count, SELECT with ?1 ...); PostgreSQL has the same bodies.
std::vector<std::tuple<QString, int, QString>> TillReportFunctionBodies();

} // namespace bv
