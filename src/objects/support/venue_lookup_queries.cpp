#include "objects/support/venue_lookup_queries.h"

namespace bv {

void QOrganizationRef::Load(const TBASEQuery& query, const QString& alias)
{
    const QReader row(query, alias);
    ID = row.Integer(QStringLiteral("ID"));
    Description = row.Text(QStringLiteral("Description"));
}

void QOrganizationRef::Columns(QStringList& lines, const QString& alias)
{
    lines << QColumnLine(alias, QStringLiteral("ID"), alias) << QColumnLine(alias, QStringLiteral("Description"), alias);
}

// ---- Departments

const QDeclaration<QDepartment>& QDepartment::Declaration()
{
    static const auto d = [] {
        QDeclaration<QDepartment> d(QStringLiteral("tblDepartment"), QStringLiteral("D"), QStringLiteral("Department"));
        d.When(qfDescription).Text(QStringLiteral("Description"), &QDepartment::Description);
        // Loaded on its own the department brings its organization itself; as a location's part
        // the location's joins bring it.
        d.When(qf_LOC_ExtendedObjects)
            .Held(QStringLiteral("O"), &QDepartment::Organization)
            .Join(QStringLiteral("left outer join tblOrganization O on (O.ID = D.OrganizationID)"));
        return d;
    }();
    return d;
}

// ---- Locations

const QDeclaration<QLocation>& QLocation::Declaration()
{
    static const auto d = [] {
        QDeclaration<QLocation> d(QStringLiteral("tblLocation"), QStringLiteral("L"), QStringLiteral("Location"));
        d.When(qfDescription)
            .Text(QStringLiteral("LongDescription"), &QLocation::LongDescription)
            .Text(QStringLiteral("Description"), &QLocation::Description)
            .Integer(QStringLiteral("DefaultPriceLevelID"), &QLocation::DefaultPriceLevelID, 1);
        d.When(qf_LOC_ExtendedObjects)
            .Part(QStringLiteral("L_DEP"), &QLocation::Department)
            .Join(QStringLiteral("left outer join tblDepartment L_DEP on (L_DEP.ID = L.DepartmentID)"))
            .Join(QStringLiteral("left outer join tblOrganization O on (O.ID = L_DEP.OrganizationID)"));
        return d;
    }();
    return d;
}

void QLocationFilter::GetConditions(BoSql& sql) const
{
    sql.Add(QStringLiteral("L.ID > 2"));
    sql.Add(QStringLiteral("COALESCE(L.IsDeleted, 'N') = 'N'"));
    if (OrganizationID != 0)
        sql.Add(QStringLiteral("L.DepartmentID in (select ID from tblDepartment where OrganizationID = ?)"), OrganizationID);
}

QVariant QLocation::GetColumnValue(const QString& name) const
{
    if (name == QLatin1String("Column_Code"))
        return Description;
    if (name == QLatin1String("Column_Display"))
        return LongDescription;
    if (name == QLatin1String("Column_Department"))
        return Department.DisplayString();
    if (name == QLatin1String("Column_DefaultPriceLevelID"))
        return DefaultPriceLevelID;
    if (name == QLatin1String("Column_Organization"))
        return Department.Organization.Description;
    return {};
}

// ---- Clerks

const QDeclaration<QClerk>& QClerk::Declaration()
{
    static const auto d = [] {
        QDeclaration<QClerk> d(QStringLiteral("tblClerk"), QStringLiteral("L"), QStringLiteral("Clerk"));
        d.When(qfDescription).Text(QStringLiteral("FullName"), &QClerk::FullName).Integer(QStringLiteral("LogicalID"), &QClerk::LogicalID);
        return d;
    }();
    return d;
}

// ---- Events

const QDeclaration<QEventQuery>& QEventQuery::Declaration()
{
    static const auto d = [] {
        QDeclaration<QEventQuery> d(QStringLiteral("tblEvent"), QStringLiteral("E"), QStringLiteral("EV"));
        d.When(qfDescription)
            .Text(QStringLiteral("Description"), &QEventQuery::Description)
            .Integer(QStringLiteral("ProgressStateID"), &QEventQuery::ProgressStateID);
        return d;
    }();
    return d;
}

void QEventFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QEventFilter*>(source))
        ZarodAvividodMode = f->ZarodAvividodMode;
}

void QEventFilter::GetConditions(BoSql& sql) const
{
    if (ZarodAvividodMode == 1 || ZarodAvividodMode == 2)
        sql.Add(QStringLiteral("E.ID in (select EventID from tblEventLocation where LocationID in (select ID from tblLocation where ")
                + (ZarodAvividodMode == 1 ? QStringLiteral("IsZarodAvividod = 'Y'") : QStringLiteral("COALESCE(IsZarodAvividod,'N') <> 'Y'"))
                + QStringLiteral(") )"));
}

void QEventQuery::ProgressStateAsString(QString& text) const
{
    switch (ProgressStateID) {
    case esPending: text = QStringLiteral("Pending"); break;
    case esProgress: text = QStringLiteral("Open"); break;
    case esComplete: text = QStringLiteral("Closed"); break;
    default: break;
    }
}

// ---- Suite families and suites

const QDeclaration<QSuiteFamily>& QSuiteFamily::Declaration()
{
    static const auto d = [] {
        QDeclaration<QSuiteFamily> d(QStringLiteral("tblSuiteFamily"), {}, QStringLiteral("SuiteFamily"));
        d.Text(QStringLiteral("Description"), &QSuiteFamily::Description).Integer(QStringLiteral("LocationID"), &QSuiteFamily::LocationID);
        return d;
    }();
    return d;
}

const QDeclaration<QSuite>& QSuite::Declaration()
{
    static const auto d = [] {
        QDeclaration<QSuite> d(QStringLiteral("tblSuite"), {}, QStringLiteral("Suite"));
        d.Text(QStringLiteral("Description"), &QSuite::Description)
            .Text(QStringLiteral("SuiteTypeDescription"), &QSuite::SuiteTypeDescription)
            .Part(QStringLiteral("SSF"), &QSuite::SuiteFamily)
            .Join(QStringLiteral("left outer join tblSuiteFamily SSF on (SSF.ID = Suite.SuiteFamilyID)"));
        d.When(qf_SOS_ExtendedObjects).Held(QStringLiteral("O"), &QSuite::Organization, false);
        return d;
    }();
    return d;
}

void QSuiteFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QSuiteFilter*>(source)) {
        CustomerID = f->CustomerID;
        OrganizationID = f->OrganizationID;
    }
}

void QSuiteFilter::GetConditions(BoSql& sql) const
{
    if (CustomerID != 0)
        sql.Add(QStringLiteral("Suite.ID in (select SuiteID from tblCustomerSuite where CustomerID = ? )"), CustomerID);
    if (OrganizationID != 0)
        sql.Add(QStringLiteral("(Suite.OrganizationID = ? )"), OrganizationID);
}

// ---- Customers

const QDeclaration<QCustomer>& QCustomer::Declaration()
{
    static const auto d = [] {
        QDeclaration<QCustomer> d(QStringLiteral("tblCustomer"), {}, QStringLiteral("Customer"));
        d.When(qfDescription)
            .Expression<QString>(
                QStringLiteral("Description"), [](const QString& t) { return t + QStringLiteral(".Name"); }, &QCustomer::Description,
                [](const TBASEField& f) { return f.AsString(); })
            .Integer(QStringLiteral("LogicalID"), &QCustomer::LogicalID)
            .Boolean(QStringLiteral("PreAuthItems"), &QCustomer::PreAuthItems)
            .Integer(QStringLiteral("ADOPriceLevelID"), &QCustomer::ADOPriceLevelID)
            .Integer(QStringLiteral("EDOPriceLevelID"), &QCustomer::EDOPriceLevelID);
        d.When(qf_SOS_ExtendedObjects).Held(QStringLiteral("O"), &QCustomer::Organization, false);
        return d;
    }();
    return d;
}

void QCustomerFilter::Assign(const QBASEObjectFilter* source)
{
    QBASEObjectFilter::Assign(source);
    if (auto f = dynamic_cast<const QCustomerFilter*>(source))
        SuiteID = f->SuiteID;
}

void QCustomerFilter::GetConditions(BoSql& sql) const
{
    if (SuiteID != 0)
        sql.Add(QStringLiteral("Customer.ID in (select CustomerID from tblCustomerSuite where SuiteID = ? )"), SuiteID);
}

} // namespace bv
