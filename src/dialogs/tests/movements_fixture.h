#pragma once
// The movement dialogs' site on each engine: one organisation with a department, a bar, a
// warehouse and the external location, a supplier (lead time 3 days) selling two items of the
// organisation's category and a third item it does not supply, and clerk 7 of a clerk type of
// the organisation. The stock procedures are registered before the connection opens.

#include "dialogs_fixture.h"

#include "objects/stock/stock_list.h"
#include "objects/stock/stock_procedures.h"
#include "objects/stock/stock_supplier.h"
#include "objects/stock/supplier.h"
#include "ui/progress.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>

namespace bv::test {

// Kept apart from the fixture: the stock-take rows and the count sheet name their states alike.
void RegisterMovementQueryProcedures();
// The report library's stand-in as the program's report printer (empty path: none).
void InstallReportDouble(const QString& library);

// The progress window's messages, each time it is up while the watch lives.
class ProgressWatch {
public:
    ProgressWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = dynamic_cast<TfrmProgress*>(w); p && p->isVisible() && !Shown.contains(p->lblMessage->text()))
                    Shown << p->lblMessage->text();
        });
        timer_.start(5);
    }
    QStringList Shown;

private:
    QTimer timer_;
};

class MovementsTest : public DialogsTest {
protected:
    void SetUp() override
    {
        RegisterStockProcedures();
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterMovementQueryProcedures();
        director_->CloseThreadConnection();
        Run("insert into tblOrganization (ID, LogicalID, Description) values (1, 1, 'North')");
        Run("insert into tblDepartment (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Bar', 1)");
        Run("insert into tblLocation (ID, LogicalID, Description, LongDescription, DepartmentID, Warehouse) values "
            "(10, 10, 'Bar1', 'Main bar', 1, 'N'), (11, 11, 'Store', 'Back store', 1, 'Y'), "
            "(12, 12, 'Deck', 'Deck bar', 1, 'N')");
        Run("update tblLocation set TransferFromLocationID = 11 where ID in (10, 12)");
        Run("insert into tblGroup (ID, LogicalID, Description, OrganizationID) values (1, 1, 'Drinks', 1)");
        Run("insert into tblCategory (ID, LogicalID, Description, GroupID) values (1, 1, 'Beer', 1)");
        Run("insert into tblClerkType (ID, LogicalID, Description, OrganizationID) values (5, 5, 'Managers', 1)");
        Run("insert into tblClerk (ID, LogicalID, FullName, ClerkTypeID) values (7, 7, 'Sam', 5), (8, 8, 'Kim', 5)");
        Run("insert into tblClerkTypeAccessArea (ClerkTypeID, AccessAreaID) values (5, 655370)");
        Run("insert into tblDepartmentClerkType (ClerkTypeID, DepartmentID) values (5, 1)");
        supplier.Code = "S1";
        supplier.Description = "Brewer";
        supplier.OrganizationID = 1;
        supplier.LeadTimeDays = 3;
        supplier.Contact1.Email = "orders@brewer.test";
        supplier.ServiceTypeID = 1;
        supplier.Save();
        lager = Bought("LAG", "Lager", 24, 1.5);
        cider = Bought("CID", "Cider", 12, 2);
        wine = Item("WIN", "Wine");
        clerk.ID = 7;
        clerk.Load();
    }
    void TearDown() override
    {
        InstallReportDouble(QString());
        DialogsTest::TearDown();
    }

    std::unique_ptr<TStock> Item(const QString& code, const QString& name)
    {
        auto s = std::make_unique<TStock>();
        s->Code = code;
        s->Description = name;
        s->StockType = stSupplied;
        s->CategoryID = 1;
        s->Saleable = true;
        s->Save();
        return s;
    }
    // Bought from the supplier in cases of `caseQty` at `caseCost` each (tax inclusive).
    std::unique_ptr<TStock> Bought(const QString& code, const QString& name, double caseQty, double caseCost)
    {
        auto s = Item(code, name);
        TmgrStockSupplier terms;
        terms.LoadForStock(s.get());
        TStockSupplier* e = terms.Add();
        e->SupplierID = supplier.ID;
        e->SupplierCode = QStringLiteral("SUP-") + code;
        e->SupplyUnitBaseQty = caseQty;
        e->SupplyUnitCost = caseCost;
        e->TaxType = ttInclusive;
        terms.Save();
        s->Reload();
        return s;
    }
    // The report library's stand-in writes each call to a file; its lines.
    void UseReportDouble()
    {
        InstallReportDouble(QStringLiteral(BV_CAILMOR_TEST));
        qputenv("BV_CAILMOR_LOG", reportLog_.filePath(QStringLiteral("calls.log")).toLocal8Bit());
    }
    QStringList ReportCalls() const
    {
        QFile f(reportLog_.filePath(QStringLiteral("calls.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // A closed period of the organisation over the given days.
    void ClosedPeriod(const QDate& from, const QDate& to)
    {
        Run("insert into tblOrganizationPeriod (OrganizationID, LogicalID, Description, StartDate, EndDate, Status) values (1, 9, 'Shut', ?, ?, 3)",
            {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59))});
    }

    TSupplier supplier;
    std::unique_ptr<TStock> lager, cider, wine;
    TClerk clerk;

private:
    QTemporaryDir reportLog_;
};

} // namespace bv::test
