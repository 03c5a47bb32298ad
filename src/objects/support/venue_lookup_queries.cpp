#include "objects/support/venue_lookup_queries.h"

namespace bv {

namespace {

template <class T>
const T* Same(const QBASEObject* source)
{
    return dynamic_cast<const T*>(source);
}

} // namespace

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

void QDepartmentDB::Columns(QStringList& lines, const QString& t, const QString& f) const
{
    if (Set.Contains(qfDescription))
        AddColumns(lines, t, f, {"Description"});
    if (Set.Contains(qf_LOC_ExtendedObjects))
        QOrganizationRef::Columns(lines);
}

void QDepartmentDB::Joins(QStringList& lines, bool includeJoins) const
{
    // Loaded on its own the department brings its organization itself; as a location's part the
    // location's joins bring it.
    if (includeJoins && Set.Contains(qf_LOC_ExtendedObjects))
        lines << QStringLiteral("left outer join tblOrganization O on (O.ID = D.OrganizationID)");
}

void QDepartment::Clear()
{
    QRow::Clear();
    Description.clear();
    Organization.Clear();
}

void QDepartment::Assign(const QBASEObject* source)
{
    if (auto s = Same<QDepartment>(source)) {
        QRow::Assign(source);
        Description = s->Description;
        Organization = s->Organization;
    }
}

void QDepartment::LoadFields(const TBASEQuery& query, const QReader& row)
{
    if (GetDB()->Set.Contains(qfDescription))
        Description = row.Text(QStringLiteral("Description"));
    if (GetDB()->Set.Contains(qf_LOC_ExtendedObjects))
        Organization.Load(query);
}

// ---- Locations

void QLocationDB::Columns(QStringList& lines, const QString& t, const QString& f) const
{
    if (Set.Contains(qfDescription))
        AddColumns(lines, t, f, {"LongDescription", "Description", "DefaultPriceLevelID"});
    if (Set.Contains(qf_LOC_ExtendedObjects))
        PartColumns<QDepartmentDB>(lines, QStringLiteral("L_DEP"));
}

void QLocationDB::Joins(QStringList& lines, bool includeJoins) const
{
    if (includeJoins && Set.Contains(qf_LOC_ExtendedObjects))
        lines << QStringLiteral("left outer join tblDepartment L_DEP on (L_DEP.ID = L.DepartmentID)")
              << QStringLiteral("left outer join tblOrganization O on (O.ID = L_DEP.OrganizationID)");
}

void QLocationFilter::GetConditions(BoSql& sql) const
{
    sql.Add(QStringLiteral("L.ID > 2"));
    sql.Add(QStringLiteral("COALESCE(L.IsDeleted, 'N') = 'N'"));
    if (OrganizationID != 0)
        sql.Add(QStringLiteral("L.DepartmentID in (select ID from tblDepartment where OrganizationID = ?)"), OrganizationID);
}

void QLocation::Clear()
{
    QRow::Clear();
    LongDescription.clear();
    Description.clear();
    DefaultPriceLevelID = 1;
    Department.Clear();
}

void QLocation::Assign(const QBASEObject* source)
{
    if (auto s = Same<QLocation>(source)) {
        QRow::Assign(source);
        LongDescription = s->LongDescription;
        Description = s->Description;
        DefaultPriceLevelID = s->DefaultPriceLevelID;
        Department.Assign(&s->Department);
    }
}

void QLocation::InitializeSet(const QFieldSet& set)
{
    QRow::InitializeSet(set);
    Department.InitializeSet(set);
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

void QLocation::LoadFields(const TBASEQuery& query, const QReader& row)
{
    if (GetDB()->Set.Contains(qfDescription)) {
        LongDescription = row.Text(QStringLiteral("LongDescription"));
        Description = row.Text(QStringLiteral("Description"));
        DefaultPriceLevelID = row.Integer(QStringLiteral("DefaultPriceLevelID"));
    }
    if (GetDB()->Set.Contains(qf_LOC_ExtendedObjects))
        Department.LoadObject(query, QStringLiteral("L_DEP"));
}

// ---- Clerks

void QClerkDB::Columns(QStringList& lines, const QString& t, const QString& f) const
{
    if (Set.Contains(qfDescription))
        AddColumns(lines, t, f, {"FullName", "LogicalID"});
}

void QClerk::Clear()
{
    QRow::Clear();
    FullName.clear();
    LogicalID = 0;
}

void QClerk::Assign(const QBASEObject* source)
{
    if (auto s = Same<QClerk>(source)) {
        QRow::Assign(source);
        FullName = s->FullName;
        LogicalID = s->LogicalID;
    }
}

void QClerk::LoadFields(const TBASEQuery&, const QReader& row)
{
    if (GetDB()->Set.Contains(qfDescription)) {
        FullName = row.Text(QStringLiteral("FullName"));
        LogicalID = row.Integer(QStringLiteral("LogicalID"));
    }
}

// ---- Events

void QEventDB::Columns(QStringList& lines, const QString& t, const QString& f) const
{
    if (Set.Contains(qfDescription))
        AddColumns(lines, t, f, {"Description", "ProgressStateID"});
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

void QEventQuery::Clear()
{
    QRow::Clear();
    Description.clear();
    ProgressStateID = 0;
}

void QEventQuery::Assign(const QBASEObject* source)
{
    if (auto s = Same<QEventQuery>(source)) {
        QRow::Assign(source);
        Description = s->Description;
        ProgressStateID = s->ProgressStateID;
    }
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

void QEventQuery::LoadFields(const TBASEQuery&, const QReader& row)
{
    if (GetDB()->Set.Contains(qfDescription)) {
        Description = row.Text(QStringLiteral("Description"));
        ProgressStateID = row.Integer(QStringLiteral("ProgressStateID"));
    }
}

// ---- Suite families and suites

void QSuiteFamilyDB::Columns(QStringList& lines, const QString& t, const QString& f) const
{
    AddColumns(lines, t, f, {"Description", "LocationID"});
}

void QSuiteFamily::Clear()
{
    QRow::Clear();
    Description.clear();
    LocationID = 0;
}

void QSuiteFamily::Assign(const QBASEObject* source)
{
    if (auto s = Same<QSuiteFamily>(source)) {
        QRow::Assign(source);
        Description = s->Description;
        LocationID = s->LocationID;
    }
}

void QSuiteFamily::LoadFields(const TBASEQuery&, const QReader& row)
{
    Description = row.Text(QStringLiteral("Description"));
    LocationID = row.Integer(QStringLiteral("LocationID"));
}

void QSuiteDB::Columns(QStringList& lines, const QString& t, const QString& f) const
{
    AddColumns(lines, t, f, {"Description", "SuiteTypeDescription"});
    PartColumns<QSuiteFamilyDB>(lines, QStringLiteral("SSF"));
}

void QSuiteDB::Joins(QStringList& lines, bool) const
{
    lines << QStringLiteral("left outer join tblSuiteFamily SSF on (SSF.ID = ") + GetTablePrefix({}) + QStringLiteral(".SuiteFamilyID)");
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

void QSuite::Clear()
{
    QRow::Clear();
    Description.clear();
    SuiteTypeDescription.clear();
    SuiteFamily.Clear();
    Organization.Clear();
}

void QSuite::Assign(const QBASEObject* source)
{
    if (auto s = Same<QSuite>(source)) {
        QRow::Assign(source);
        Description = s->Description;
        SuiteTypeDescription = s->SuiteTypeDescription;
        SuiteFamily.Assign(&s->SuiteFamily);
        Organization = s->Organization;
    }
}

void QSuite::LoadFields(const TBASEQuery& query, const QReader& row)
{
    Description = row.Text(QStringLiteral("Description"));
    SuiteTypeDescription = row.Text(QStringLiteral("SuiteTypeDescription"));
    SuiteFamily.LoadObject(query, QStringLiteral("SSF"));
    // Selected by an enclosing query only.
    if (GetDB()->Set.Contains(qf_SOS_ExtendedObjects) && query.HasField(QStringLiteral("O_ID")))
        Organization.Load(query);
}

// ---- Customers

void QCustomerDB::Columns(QStringList& lines, const QString& t, const QString& f) const
{
    if (!Set.Contains(qfDescription))
        return;
    lines << QExpressionLine(t + QStringLiteral(".Name"), f, QStringLiteral("Description"));
    AddColumns(lines, t, f, {"LogicalID", "PreAuthItems", "ADOPriceLevelID", "EDOPriceLevelID"});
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

void QCustomer::Clear()
{
    QRow::Clear();
    Description.clear();
    LogicalID = 0;
    PreAuthItems = false;
    ADOPriceLevelID = EDOPriceLevelID = 0;
    Organization.Clear();
}

void QCustomer::Assign(const QBASEObject* source)
{
    if (auto s = Same<QCustomer>(source)) {
        QRow::Assign(source);
        Description = s->Description;
        LogicalID = s->LogicalID;
        PreAuthItems = s->PreAuthItems;
        ADOPriceLevelID = s->ADOPriceLevelID;
        EDOPriceLevelID = s->EDOPriceLevelID;
        Organization = s->Organization;
    }
}

void QCustomer::LoadFields(const TBASEQuery& query, const QReader& row)
{
    if (GetDB()->Set.Contains(qfDescription)) {
        Description = row.Text(QStringLiteral("Description"));
        LogicalID = row.Integer(QStringLiteral("LogicalID"));
        PreAuthItems = row.Boolean(QStringLiteral("PreAuthItems"));
        ADOPriceLevelID = row.Integer(QStringLiteral("ADOPriceLevelID"));
        EDOPriceLevelID = row.Integer(QStringLiteral("EDOPriceLevelID"));
    }
    if (GetDB()->Set.Contains(qf_SOS_ExtendedObjects) && query.HasField(QStringLiteral("O_ID")))
        Organization.Load(query);
}

} // namespace bv
