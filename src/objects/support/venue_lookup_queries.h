#pragma once
// Small read-only lookups: key and descriptive columns of a department, location, clerk, event,
// suite family, suite or customer, as lists for combo boxes and grids and as parts of larger
// queries. The organization of a department, suite or customer is held by its key with its
// description, read under the alias "O".

#include "objects/support/declared_query.h"
#include "objects/venue/event.h"

namespace bv {

// The organization columns under an alias ("O" unless given; key and description), as a part reads them.
struct QOrganizationRef {
    int ID = 0;
    QString Description;
    void Clear() { *this = {}; }
    void Load(const TBASEQuery& query, const QString& alias = QStringLiteral("O"));
    static void Columns(QStringList& lines, const QString& alias = QStringLiteral("O"));
};

// Departments (descriptive columns under qfDescription; the organization under
// qf_LOC_ExtendedObjects).
class QDepartment : public QDeclaredRow<QDepartment> {
public:
    static const QDeclaration<QDepartment>& Declaration();
    QString Description;
    QOrganizationRef Organization;
    QString DisplayString() const override { return Description; }
};
using QDepartmentDB = QDeclaredDB<QDepartment>;
using QmgrDepartment = QDeclaredRows<QDepartment>;

// Locations 1 and 2 and deleted locations never list.
struct QLocationFilter : QBASEObjectFilter {
    int OrganizationID = 0; // not copied by Assign
    void Clear() override { OrganizationID = 0; }
    void GetConditions(BoSql& sql) const override;
};

class QLocation : public QDeclaredRow<QLocation, QLocationFilter> {
public:
    static const QDeclaration<QLocation>& Declaration();
    QString LongDescription;
    QString Description; // the location's code
    int DefaultPriceLevelID = 0;
    QDepartment Department;
    QString DisplayString() const override { return LongDescription; }
    QVariant GetColumnValue(const QString& name) const override;
};
using QLocationDB = QDeclaredDB<QLocation>;
using QmgrLocation = QDeclaredRows<QLocation>;

class QClerk : public QDeclaredRow<QClerk> {
public:
    static const QDeclaration<QClerk>& Declaration();
    QString FullName;
    int LogicalID = 0;
    QString DisplayString() const override { return FullName; }
};
using QClerkDB = QDeclaredDB<QClerk>;
using QmgrClerk = QDeclaredRows<QClerk>;

// The values of ProgressStateID are those of the event object.
using QEventState = TEventState;

// 0 every event, 1 events with a suite-catering location, 2 events with another location.
struct QEventFilter : QBASEObjectFilter {
    int ZarodAvividodMode = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override { ZarodAvividodMode = 0; }
    void GetConditions(BoSql& sql) const override;
};

// Named apart from Qt's own QEvent, which every Qt type in this namespace must still see.
class QEventQuery : public QDeclaredRow<QEventQuery, QEventFilter> {
public:
    static const QDeclaration<QEventQuery>& Declaration();
    QString Description;
    int ProgressStateID = 0;
    QString DisplayString() const override { return Description; }
    // "Pending", "Open", "Closed"; any other state leaves `text` as it is.
    void ProgressStateAsString(QString& text) const;
    bool IsStatePending() const { return ProgressStateID == esPending; }
    bool IsStateProgress() const { return ProgressStateID == esProgress; }
    bool IsStateClosed() const { return ProgressStateID == esComplete; }
};
using QEventDB = QDeclaredDB<QEventQuery>;
using QmgrEvent = QDeclaredRows<QEventQuery>;

class QSuiteFamily : public QDeclaredRow<QSuiteFamily> {
public:
    static const QDeclaration<QSuiteFamily>& Declaration();
    QString Description;
    int LocationID = 0;
    QString DisplayString() const override { return Description; }
};
using QSuiteFamilyDB = QDeclaredDB<QSuiteFamily>;
using QmgrSuiteFamily = QDeclaredRows<QSuiteFamily>;

struct QSuiteFilter : QBASEObjectFilter {
    int CustomerID = 0, OrganizationID = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override { CustomerID = OrganizationID = 0; }
    void GetConditions(BoSql& sql) const override;
};

class QSuite : public QDeclaredRow<QSuite, QSuiteFilter> {
public:
    static const QDeclaration<QSuite>& Declaration();
    QString Description, SuiteTypeDescription;
    QSuiteFamily SuiteFamily;
    QOrganizationRef Organization; // read only where an enclosing query selects "O"
    QString DisplayString() const override { return Description; }
};
using QSuiteDB = QDeclaredDB<QSuite>;
using QmgrSuite = QDeclaredRows<QSuite>;

struct QCustomerFilter : QBASEObjectFilter {
    int SuiteID = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override { SuiteID = 0; }
    void GetConditions(BoSql& sql) const override;
};

class QCustomer : public QDeclaredRow<QCustomer, QCustomerFilter> {
public:
    static const QDeclaration<QCustomer>& Declaration();
    QString Description; // the column Name
    int LogicalID = 0;
    bool PreAuthItems = false;
    int ADOPriceLevelID = 0, EDOPriceLevelID = 0;
    QOrganizationRef Organization; // read only where an enclosing query selects "O"
    QString DisplayString() const override { return Description; }
};
using QCustomerDB = QDeclaredDB<QCustomer>;
using QmgrCustomer = QDeclaredRows<QCustomer>;

} // namespace bv
