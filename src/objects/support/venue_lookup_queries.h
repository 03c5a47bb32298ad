#pragma once
// Small read-only lookups: key and descriptive columns of a department, location, clerk, event,
// suite family, suite or customer, as lists for combo boxes and grids and as parts of larger
// queries. The organization of a department, suite or customer is held by its key with its
// description, read under the alias "O".

#include "objects/support/query_classes.h"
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

class QDepartmentDB : public QRowDB {
public:
    QDepartmentDB() : QRowDB(QStringLiteral("tblDepartment"), QStringLiteral("D"), QStringLiteral("Department")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
    void Joins(QStringList& lines, bool includeJoins) const override;
};

class QDepartment : public QRow {
public:
    QDepartment() : QRow(std::make_unique<QDepartmentDB>()) {}
    QString Description;
    // Under qf_LOC_ExtendedObjects.
    QOrganizationRef Organization;
    void Clear() override;
    void Assign(const QBASEObject* source) override;
    QString DisplayString() const override { return Description; }

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
};
using QmgrDepartment = QRows<QDepartment, QDepartmentDB>;

class QLocationDB : public QRowDB {
public:
    QLocationDB() : QRowDB(QStringLiteral("tblLocation"), QStringLiteral("L"), QStringLiteral("Location")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
    void Joins(QStringList& lines, bool includeJoins) const override;
};

// Locations 1 and 2 and deleted locations never list.
struct QLocationFilter : QBASEObjectFilter {
    int OrganizationID = 0; // not copied by Assign
    void Clear() override { OrganizationID = 0; }
    void GetConditions(BoSql& sql) const override;
};

class QLocation : public QRow {
public:
    QLocation() : QRow(std::make_unique<QLocationDB>(), std::make_unique<QLocationFilter>()) {}
    QString LongDescription;
    QString Description; // the location's code
    int DefaultPriceLevelID = 0;
    QDepartment Department;
    void Clear() override;
    void Assign(const QBASEObject* source) override;
    QString DisplayString() const override { return LongDescription; }
    void InitializeSet(const QFieldSet& set) override;
    QVariant GetColumnValue(const QString& name) const override;

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
};
using QmgrLocation = QRows<QLocation, QLocationDB, QLocationFilter>;

class QClerkDB : public QRowDB {
public:
    QClerkDB() : QRowDB(QStringLiteral("tblClerk"), QStringLiteral("L"), QStringLiteral("Clerk")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
};

class QClerk : public QRow {
public:
    QClerk() : QRow(std::make_unique<QClerkDB>()) {}
    QString FullName;
    int LogicalID = 0;
    void Clear() override;
    void Assign(const QBASEObject* source) override;
    QString DisplayString() const override { return FullName; }

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
};
using QmgrClerk = QRows<QClerk, QClerkDB>;

// The values of ProgressStateID are those of the event object.
using QEventState = TEventState;

class QEventDB : public QRowDB {
public:
    QEventDB() : QRowDB(QStringLiteral("tblEvent"), QStringLiteral("E"), QStringLiteral("EV")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
};

// 0 every event, 1 events with a suite-catering location, 2 events with another location.
struct QEventFilter : QBASEObjectFilter {
    int ZarodAvividodMode = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override { ZarodAvividodMode = 0; }
    void GetConditions(BoSql& sql) const override;
};

// Named apart from Qt's own QEvent, which every Qt type in this namespace must still see.
class QEventQuery : public QRow {
public:
    QEventQuery() : QRow(std::make_unique<QEventDB>(), std::make_unique<QEventFilter>()) {}
    QString Description;
    int ProgressStateID = 0;
    void Clear() override;
    void Assign(const QBASEObject* source) override;
    QString DisplayString() const override { return Description; }
    // "Pending", "Open", "Closed"; any other state leaves `text` as it is.
    void ProgressStateAsString(QString& text) const;
    bool IsStatePending() const { return ProgressStateID == esPending; }
    bool IsStateProgress() const { return ProgressStateID == esProgress; }
    bool IsStateClosed() const { return ProgressStateID == esComplete; }

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
};
using QmgrEvent = QRows<QEventQuery, QEventDB, QEventFilter>;

class QSuiteFamilyDB : public QRowDB {
public:
    QSuiteFamilyDB() : QRowDB(QStringLiteral("tblSuiteFamily"), {}, QStringLiteral("SuiteFamily")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
};

class QSuiteFamily : public QRow {
public:
    QSuiteFamily() : QRow(std::make_unique<QSuiteFamilyDB>()) {}
    QString Description;
    int LocationID = 0;
    void Clear() override;
    void Assign(const QBASEObject* source) override;
    QString DisplayString() const override { return Description; }

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
};
using QmgrSuiteFamily = QRows<QSuiteFamily, QSuiteFamilyDB>;

class QSuiteDB : public QRowDB {
public:
    QSuiteDB() : QRowDB(QStringLiteral("tblSuite"), {}, QStringLiteral("Suite")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
    void Joins(QStringList& lines, bool includeJoins) const override;
};

struct QSuiteFilter : QBASEObjectFilter {
    int CustomerID = 0, OrganizationID = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override { CustomerID = OrganizationID = 0; }
    void GetConditions(BoSql& sql) const override;
};

class QSuite : public QRow {
public:
    QSuite() : QRow(std::make_unique<QSuiteDB>(), std::make_unique<QSuiteFilter>()) {}
    QString Description, SuiteTypeDescription;
    QSuiteFamily SuiteFamily;
    QOrganizationRef Organization; // read only where an enclosing query selects "O"
    void Clear() override;
    void Assign(const QBASEObject* source) override;
    QString DisplayString() const override { return Description; }

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
};
using QmgrSuite = QRows<QSuite, QSuiteDB, QSuiteFilter>;

class QCustomerDB : public QRowDB {
public:
    QCustomerDB() : QRowDB(QStringLiteral("tblCustomer"), {}, QStringLiteral("Customer")) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override;
};

struct QCustomerFilter : QBASEObjectFilter {
    int SuiteID = 0;
    void Assign(const QBASEObjectFilter* source) override;
    void Clear() override { SuiteID = 0; }
    void GetConditions(BoSql& sql) const override;
};

class QCustomer : public QRow {
public:
    QCustomer() : QRow(std::make_unique<QCustomerDB>(), std::make_unique<QCustomerFilter>()) {}
    QString Description; // the column Name
    int LogicalID = 0;
    bool PreAuthItems = false;
    int ADOPriceLevelID = 0, EDOPriceLevelID = 0;
    QOrganizationRef Organization; // read only where an enclosing query selects "O"
    void Clear() override;
    void Assign(const QBASEObject* source) override;
    QString DisplayString() const override { return Description; }

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override;
};
using QmgrCustomer = QRows<QCustomer, QCustomerDB, QCustomerFilter>;

} // namespace bv
