#include "ui/lookup_combo.h"

#include "core/activity_log.h"
#include "framework/application_manager.h"
#include "framework/bo_manager.h"
#include "framework/bo_object_db.h"
#include "framework/bo_sql.h"
#include "framework/language.h"
#include "framework/message_manager.h"
#include "objects/sales/clerk_type.h"
#include "platform/registry.h"
#include "ui/combo_kind.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>

namespace bv {

// ---------------------------------------------------------------------------------------
// The combo and its director

TcxExtLookupComboBox::TcxExtLookupComboBox(QWidget* parent) : QComboBox(parent), view_(new QTableView)
{
    view_->setObjectName(QStringLiteral("LookupView"));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->verticalHeader()->hide();
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setView(view_);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (OnEditValueChanged)
            OnEditValueChanged();
    });
}

void TcxExtLookupComboBox::AddEllipsis()
{
    setProperty("Ellipsis", true);
}

TDevExExtLookupComboDirector::TDevExExtLookupComboDirector(TcxExtLookupComboBox* combo) : combo_(combo)
{
    proxy_.setSourceModel(&model_);
    proxy_.setFilterCaseSensitivity(Qt::CaseInsensitive);
    combo->setModel(&proxy_);
}

TDevExExtLookupComboDirector::~TDevExExtLookupComboDirector()
{
    if (combo_)
        combo_->setModel(new QStandardItemModel(combo_));
}

int TDevExExtLookupComboDirector::ColumnIndex(const QString& name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

TLookupColumn* TDevExExtLookupComboDirector::AddFieldStandard(const QString& name, const QString& caption, int width)
{
    if (!ValidateFieldName(name))
        return nullptr;
    columns_.push_back({name, caption, width});
    model_.setColumnCount(static_cast<int>(columns_.size()));
    model_.setHeaderData(static_cast<int>(columns_.size()) - 1, Qt::Horizontal, caption);
    Show();
    return &columns_.back();
}

TLookupColumn* TDevExExtLookupComboDirector::AddField(const QString& name, const QString& caption, int width)
{
    return AddFieldStandard(name, caption, width);
}

TLookupColumn* TDevExExtLookupComboDirector::AddFieldInteger(const QString& name, const QString& caption, int width)
{
    TLookupColumn* c = AddFieldStandard(name, caption, width);
    if (c)
        c->Kind = TLookupColumn::Type::Integer;
    return c;
}

TLookupColumn* TDevExExtLookupComboDirector::AddFieldDateTime(const QString& name, const QString& caption, int width)
{
    TLookupColumn* c = AddFieldStandard(name, caption, width);
    if (c)
        c->Kind = TLookupColumn::Type::DateTime;
    return c;
}

TLookupColumn* TDevExExtLookupComboDirector::AddFieldBoolean(const QString& name, const QString& caption, int width)
{
    TLookupColumn* c = AddFieldStandard(name, caption, width);
    if (c)
        c->Kind = TLookupColumn::Type::Boolean;
    return c;
}

TLookupColumn* TDevExExtLookupComboDirector::FieldByName(const QString& name)
{
    const int i = ColumnIndex(name);
    return i < 0 ? nullptr : &columns_[static_cast<std::size_t>(i)];
}

void TDevExExtLookupComboDirector::SetFieldVisible(const QString& name, bool visible)
{
    if (TLookupColumn* c = FieldByName(name)) {
        c->Visible = visible;
        Show();
    }
}

void TDevExExtLookupComboDirector::SetDisplayField(const QString& name)
{
    display_ = name;
    if (const int i = ColumnIndex(name); i >= 0 && combo_)
        combo_->setModelColumn(i);
}

void TDevExExtLookupComboDirector::SetOptionAutoSize(bool on)
{
    if (combo_)
        combo_->DropDown()->horizontalHeader()->setSectionResizeMode(on ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
}

void TDevExExtLookupComboDirector::Show()
{
    if (!combo_)
        return;
    QTableView* view = combo_->DropDown();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        view->setColumnHidden(static_cast<int>(i), !columns_[i].Visible);
        view->setColumnWidth(static_cast<int>(i), columns_[i].Width);
    }
}

bool TDevExExtLookupComboDirector::AssignDataQuery(const BoSql& sql)
{
    const int keep = GetFieldValueAsInteger(key_);
    model_.removeRows(0, model_.rowCount());
    BoQueryPtr q = BoRun(QStringLiteral("TDevExExtLookupComboDirector.Create"), sql);
    if (!q || !q->IsSuccessful())
        return false;
    for (q->First(); !q->Eof(); q->Next()) {
        QList<QStandardItem*> row;
        for (const TLookupColumn& c : columns_) {
            auto* item = new QStandardItem;
            if (q->HasField(c.Name)) {
                const TBASEField f = q->FieldByName(c.Name);
                switch (c.Kind) {
                case TLookupColumn::Type::Integer:
                    item->setData(f.AsInteger(), Qt::DisplayRole);
                    break;
                case TLookupColumn::Type::Boolean:
                    item->setCheckState(f.AsString() == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked);
                    break;
                default:
                    item->setData(f.AsString(), Qt::DisplayRole);
                }
            }
            row << item;
        }
        model_.appendRow(row);
    }
    Show();
    if (keep != 0)
        SetFieldValueByInteger(key_, keep);
    return true;
}

QVariant TDevExExtLookupComboDirector::RowValue(int row, const QString& name) const
{
    const int c = ColumnIndex(name);
    if (c < 0 || row < 0 || row >= proxy_.rowCount())
        return {};
    return proxy_.index(row, c).data(Qt::DisplayRole);
}

int TDevExExtLookupComboDirector::GetFieldValueAsInteger(const QString& name) const
{
    if (!combo_ || combo_->currentIndex() < 0)
        return 0;
    return RowValue(combo_->currentIndex(), name).toInt();
}

void TDevExExtLookupComboDirector::SetFieldValueByInteger(const QString&, int value)
{
    if (!combo_)
        return;
    const int k = ColumnIndex(key_);
    for (int r = 0; r < proxy_.rowCount() && k >= 0; ++r)
        if (proxy_.index(r, k).data().toInt() == value) {
            combo_->setCurrentIndex(r);
            return;
        }
    combo_->setCurrentIndex(-1);
}

void TDevExExtLookupComboDirector::SetFirstFieldSelected()
{
    if (combo_ && proxy_.rowCount() > 0)
        combo_->DropDown()->setCurrentIndex(proxy_.index(0, 0));
}

void TDevExExtLookupComboDirector::ApplyLikeFilter(const QString& name, const QString& text)
{
    const int c = ColumnIndex(name);
    if (c < 0 || !filtering_)
        return;
    QString like = text;
    if (!like.isEmpty() && !like.startsWith(QLatin1Char('%')))
        like.prepend(QLatin1Char('%'));
    if (!like.isEmpty() && !like.endsWith(QLatin1Char('%')))
        like.append(QLatin1Char('%'));
    QString pattern;
    for (const QString& part : like.split(QLatin1Char('%')))
        pattern += (pattern.isEmpty() && part.isEmpty() ? QString() : QStringLiteral(".*")) + QRegularExpression::escape(part);
    proxy_.setFilterKeyColumn(c);
    proxy_.setFilterRegularExpression(like.isEmpty() ? QRegularExpression()
                                                     : QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                                                          QRegularExpression::CaseInsensitiveOption));
}

void TDevExExtLookupComboDirector::LoadFromRegistry(const QString& key)
{
    if (!combo_)
        return;
    Registry reg(RegistryHive::User);
    if (!reg.OpenKeyReadOnly(key + QStringLiteral("DevExQuantum\\") + combo_->objectName()))
        return;
    for (TLookupColumn& c : columns_)
        if (reg.ValueExists(c.Name + QStringLiteral(".Width")))
            c.Width = reg.ReadInteger(c.Name + QStringLiteral(".Width"), c.Width);
    Show();
}

void TDevExExtLookupComboDirector::SaveToRegistry(const QString& key)
{
    if (!combo_)
        return;
    Registry reg(RegistryHive::User);
    if (!reg.OpenKey(key + QStringLiteral("DevExQuantum\\") + combo_->objectName(), true)) {
        VemraMessages().ShowTimed(QStringLiteral("Error saving grid to registry. '") + combo_->objectName()
                                      + QStringLiteral("'\rThe key cannot be written."),
                                  3);
        return;
    }
    for (std::size_t i = 0; i < columns_.size(); ++i)
        reg.WriteInteger(columns_[i].Name + QStringLiteral(".Width"), combo_->DropDown()->columnWidth(static_cast<int>(i)));
}

// ---------------------------------------------------------------------------------------
// TAutoGridCombo

TAutoGridCombo::TAutoGridCombo(TcxExtLookupComboBox* combo, TComboType type, const QString& registryKey)
    : combo_(combo), director_(combo), type_(type), registryKey_(registryKey)
{
    combo->OnEditValueChanged = [this] {
        if (!updating_)
            ComboEditValueChanged();
    };
}

TAutoGridCombo::~TAutoGridCombo()
{
    SaveToRegistry();
    if (combo_) {
        combo_->OnEditValueChanged = nullptr;
        combo_->OnButtonClick = nullptr;
    }
}

void TAutoGridCombo::InitializeSystemClerk(const TClerk* clerk)
{
    if (clerk)
        clerk_.Assign(clerk);
}

int TAutoGridCombo::OrganisationID() const
{
    if (TClerkType* t = const_cast<TClerk&>(clerk_).GetClerkType(); t && t->OrganizationID != 0 && t->DB()->IsLoaded())
        return t->OrganizationID;
    return organisationFilter_;
}

bool TAutoGridCombo::BuildQuery(const std::vector<TLookupCondition>& conditions, bool option, BoSql& sql) const
{
    using enum TComboType;
    // A condition names a column of the query's tables and binds its value; nothing else is accepted.
    static const QRegularExpression column(QStringLiteral("^[A-Za-z]{1,3}\\.[A-Za-z_][A-Za-z0-9_]*$"));
    static const QStringList operators = {"=", "<>", "<", ">", "<=", ">=", "like"};
    BoSql extra;
    for (const TLookupCondition& c : conditions) {
        if (!column.match(c.Column).hasMatch() || !operators.contains(c.Operator.toLower())) {
            LogActivity(QStringLiteral("Lookup condition refused: ") + c.Column + QLatin1Char(' ') + c.Operator);
            return false;
        }
        extra.Add(QStringLiteral(" and ") + c.Column + QLatin1Char(' ') + c.Operator + QStringLiteral(" ?"), c.Value);
    }
    const int org = OrganisationID();
    const auto orgCondition = [&](const QString& text) {
        if (org != 0)
            sql.Add(text, org);
    };
    switch (type_) {
    case ctCategory:
        sql.Add("select C.ID as KFID, C.Description as DESCR, G.Description as GDESC, O.Description as ODESC from tblCategory C"
                " join tblGroup G on (G.ID = C.GroupID) left join tblOrganization O on (O.ID = G.OrganizationID)"
                " where ISNULL(C.IsDeleted, 'N') <> 'Y'");
        orgCondition(" and G.OrganizationID = ?");
        sql.Append(extra).Add(" order by C.Description");
        return true;
    case ctGroup:
        sql.Add("select G.ID as KFID, G.Description as DESCR, O.Description as ODESC from tblGroup G"
                " left join tblOrganization O on (O.ID = G.OrganizationID) where ISNULL(G.IsDeleted, 'N') <> 'Y'");
        orgCondition(" and G.OrganizationID = ?");
        sql.Append(extra).Add(" order by G.Description");
        return true;
    case ctClerk:
        sql.Add("select C.ID as KFID, C.FullName as DESCR, C.LogicalID as CLID, CT.Description as TYPE from tblClerk C"
                " left outer join tblClerkType CT on (CT.ID = C.ClerkTypeID) where ISNULL(C.IsDeleted, 'N') <> 'Y'");
        if (organisationFilter_ != 0)
            sql.Add(" and (CT.OrganizationID = ? or ISNULL(CT.OrganizationID, 0) = 0)", organisationFilter_);
        sql.Append(extra).Add(" order by C.FullName");
        return true;
    case ctClerkType:
        sql.Add("select CT.ID as KFID, CT.Description as DESCR, O.Description as ODESC from tblClerkType CT"
                " left outer join tblOrganization O on (O.ID = CT.OrganizationID) where ISNULL(CT.IsDeleted, '') <> 'Y'");
        orgCondition(" and (CT.OrganizationID = ? or ISNULL(CT.OrganizationID, 0) = 0)");
        sql.Append(extra).Add(" order by CT.Description");
        return true;
    case ctLocation:
        sql.Add("select L.ID as KFID, L.LongDescription as DESCR, D.Description as DEPT, L.Warehouse as ISWARE, O.Description as ODESC"
                " from tblLocation L left outer join tblDepartment D on (D.ID = L.DepartmentID)"
                " left join tblOrganization O on (O.ID = D.OrganizationID) where (ISNULL(L.IsDeleted, 'N') <> 'Y') and (L.ID > 3)");
        if (organisationFilter_ != 0)
            sql.Add(" and D.OrganizationID = ?", organisationFilter_);
        sql.Append(extra).Add(" order by L.Description");
        return true;
    case ctMember:
        sql.Add("select M.ID as KFID, M.NameFirst as FNAME, M.NameLast as LNAME, M.NameFirst + ' ' + M.NameLast as DESCR,"
                " M.HomePhone as CNUM from tblMember M where 1 = 1");
        sql.Append(extra).Add(" order by M.NameFirst");
        return true;
    case ctTag:
        sql.Add("select T.ID as KFID, T.Name as DESCR, T.LogicalID as TID, M.NameLast as MDESCR from tblTag T"
                " left outer join tblMember M on (M.ID = T.MemberID) order by T.LogicalID");
        return true;
    case ctEvent:
        sql.Add("select E.ID as KFID, E.Description as DESCR, ET.Description as ETDESC,")
            .Add(" case E.ProgressStateID when 0 then 'Pending' when 1 then 'Open' when 2 then 'Closed' end as EPROG,")
            .Add(" E.TimeStart as TimeStart, E.TimeEnd as TimeEnd from tblEvent E join tblEventType ET on (ET.ID = E.EventTypeID)")
            .Add(" where E.ProgressStateID in (0,1,2)");
        sql.Append(extra);
        if (option)
            sql.Add(" and E.ID in (select EventID from tblEventLocation where LocationID in (select ID from tblLocation where IsZarodAvividod = 'Y'))");
        sql.Add(" order by E.Description");
        return true;
    case ctEOCustomer:
        sql.Add("select EOC.ID as KFID, EOC.Name as DESCR, EOC.ReferenceNumber as REFNUM, EOC.Contact1Phone as PHONE")
            .Add(" from tblExternalOrderCustomer EOC where ISNULL(EOC.IsDeleted, 'N') = 'N'")
            .Add(" and EOC.OrganizationID = ?", organisationFilter_)
            .Add(" order by EOC.Name");
        return true;
    case ctReportGroup:
        sql.Add("select RG.Description as RDESC, RGR.ReportName as DESCR, RGR.ID as KFID from tblReportGroup RG")
            .Add(" join tblReportGroupReport RGR on (RG.ID = RGR.ReportGroupID) where 1 = 1");
        sql.Append(extra);
        return true;
    case ctStock:
        // Deleted items are never offered, not even the high PLUs the list adds without the option.
        sql.Add("select S.ID as KFID, S.Description as DESCR, S.PLU as SPLU, C.Description as CDESC, G.Description as GDESC,")
            .Add(" O.Description as ODESC from tblStock S left outer join tblCategory C on (C.ID = S.CategoryID)")
            .Add(" left outer join tblGroup G on (G.ID = C.GroupID) left outer join tblOrganization O on (O.ID = G.OrganizationID)")
            .Add(" where ISNULL(S.IsDeleted, 'N') <> 'Y' and ((1 = 1");
        sql.Append(extra);
        if (organisationFilter_ != 0)
            sql.Add(" and G.OrganizationID = ?", organisationFilter_);
        sql.Add(option ? ")) order by S.Description" : ") or (S.PLU > 19000))");
        return true;
    case ctTill:
        sql.Add("select T.ID as KFID, T.Description as DESCR, T.LogicalID as TID, TT.Description as TDESCR, L.LongDescription as LDESCR")
            .Add(" from tblTill T left outer join tblTerminalType TT on (TT.ID = T.TerminalTypeID)")
            .Add(" left outer join tblLocation L on (L.ID = T.LocationID) left outer join tblDepartment D on (D.ID = L.DepartmentID)");
        sql.Add(conditions.empty() ? " where T.LogicalID > 5 and ISNULL(T.IsDeleted, 'N') = 'N'" : " where ISNULL(T.IsDeleted, 'N') = 'N'");
        sql.Append(extra).Add(" order by T.Description");
        return true;
    case ctVendor:
        sql.Add("select VC.ID as KFID, VC.BadgeNumber as BADGENUM, C.FullName as DESCR from tblVendorClerk VC")
            .Add(" inner join tblClerk C on C.ID = VC.ClerkID where ISNULL(C.IsDeleted, 'N') = 'N'");
        sql.Append(extra).Add(" order by C.FullName");
        return true;
    default:
        return false;
    }
}

bool TAutoGridCombo::Execute(const std::vector<TLookupCondition>& conditions, bool option)
{
    BoSql sql;
    if (!BuildQuery(conditions, option, sql))
        return false;
    if (!fieldsInitialised_)
        InitializeFields(option);
    conditions_ = conditions;
    lastOption_ = option;
    LastSql = sql.Text();
    updating_ = true;
    const bool ok = director_.AssignDataQuery(sql);
    updating_ = false;
    return ok;
}

void TAutoGridCombo::InitializeFields(bool option)
{
    using enum TComboType;
    director_.SetOptionGrouping(false);
    director_.SetOptionAutoSize(true);
    director_.SetOptionFiltering(true);
    const bool orgs = AppMgr && AppMgr->ShowOrganizations();
    const auto idPair = [&](const QString& caption) {
        director_.AddFieldInteger(QStringLiteral("KFID"), caption, 20);
        director_.AddField(QStringLiteral("DESCR"), CONST_DESCRIPTION_STR(), 100);
    };
    const auto orgColumn = [&] {
        if (orgs)
            director_.AddField(QStringLiteral("ODESC"), CONST_ORGANIZATION_STR(), 100);
    };
    const auto t = [](const char* text) { return GetLanguageStringDLL(QLatin1String(text)); };
    switch (type_) {
    case ctCategory:
    case ctGroup:
    case ctStock:
        idPair(QStringLiteral("ID"));
        if (type_ == ctStock) {
            director_.AddFieldInteger(QStringLiteral("SPLU"), t("PLU"), 50);
            director_.AddField(QStringLiteral("CDESC"), t("Category"), 100);
        }
        if (type_ != ctGroup)
            director_.AddField(QStringLiteral("GDESC"), t("Group"), 100);
        orgColumn();
        break;
    case ctClerk:
        director_.AddFieldInteger(QStringLiteral("KFID"), QStringLiteral("DBID"), 20);
        director_.AddFieldInteger(QStringLiteral("CLID"), t("ID"), 60);
        director_.AddField(QStringLiteral("DESCR"), CONST_DESCRIPTION_STR(), 100);
        director_.AddField(QStringLiteral("TYPE"), t("Type"), 150);
        break;
    case ctClerkType:
        idPair(QStringLiteral("DBID"));
        orgColumn();
        break;
    case ctEvent:
        idPair(QStringLiteral("ID"));
        if (AppMgr && AppMgr->ShowEvents()) {
            director_.AddField(QStringLiteral("ETDESC"), t("Event Type"), 100);
            director_.AddField(QStringLiteral("EPROG"), t("State"), 100);
        }
        director_.AddFieldDateTime(QStringLiteral("TimeStart"), t("Start"), 100);
        director_.AddFieldDateTime(QStringLiteral("TimeEnd"), t("End"), 100);
        break;
    case ctEOCustomer:
        director_.AddFieldInteger(QStringLiteral("KFID"), QStringLiteral("DBID"), 20);
        director_.AddField(QStringLiteral("DESCR"), QStringLiteral("Name"), 100);
        director_.AddField(QStringLiteral("REFNUM"), QStringLiteral("Reference Number"), 100);
        director_.AddField(QStringLiteral("PHONE"), QStringLiteral("Phone"), 100);
        break;
    case ctLocation:
        idPair(QStringLiteral("DBID"));
        director_.AddField(QStringLiteral("DEPT"), CONST_DEPARTMENT_STR(), 100);
        if (!option)
            director_.AddFieldBoolean(QStringLiteral("ISWARE"), t("Warehouse"), 80);
        orgColumn();
        break;
    case ctMember:
        director_.AddFieldInteger(QStringLiteral("KFID"), QStringLiteral("DBID"), 20);
        director_.AddField(QStringLiteral("FNAME"), t("First Name"), 100);
        director_.AddField(QStringLiteral("LNAME"), t("Last Name"), 100);
        director_.AddField(QStringLiteral("CNUM"), t("Phone"), 100);
        director_.AddField(QStringLiteral("DESCR"), QStringLiteral("Display Name"), 100);
        break;
    case ctReportGroup:
        director_.AddFieldInteger(QStringLiteral("KFID"), QStringLiteral("DBID"), 20);
        director_.AddField(QStringLiteral("DESCR"), QStringLiteral("Report Name"), 200);
        director_.AddField(QStringLiteral("RDESC"), QStringLiteral("Report Group"), 150);
        break;
    case ctTag:
        director_.AddFieldInteger(QStringLiteral("KFID"), QStringLiteral("DBID"), 20);
        director_.AddFieldInteger(QStringLiteral("TID"), t("ID"), 60);
        director_.AddField(QStringLiteral("DESCR"), CONST_DESCRIPTION_STR(), 100);
        director_.AddField(QStringLiteral("MDESCR"), t("Member"), 100);
        break;
    case ctTill:
        director_.AddFieldInteger(QStringLiteral("KFID"), QStringLiteral("DBID"), 20);
        director_.AddFieldInteger(QStringLiteral("TID"), t("ID"), 60);
        director_.AddField(QStringLiteral("DESCR"), CONST_DESCRIPTION_STR(), 100);
        director_.AddField(QStringLiteral("TDESCR"), t("Type"), 100);
        director_.AddField(QStringLiteral("LDESCR"), t("Location"), 100);
        break;
    case ctVendor:
        director_.AddFieldInteger(QStringLiteral("KFID"), QStringLiteral("DBID"), 20);
        if (option) {
            director_.AddField(QStringLiteral("BADGENUM"), QStringLiteral("Badge Number"), 100);
            director_.AddField(QStringLiteral("DESCR"), QStringLiteral("Name"), 100);
        } else {
            director_.AddField(QStringLiteral("DESCR"), QStringLiteral("Name"), 100);
            director_.AddField(QStringLiteral("BADGENUM"), QStringLiteral("Badge Number"), 100);
        }
        break;
    default:
        break;
    }
    director_.SetFieldVisible(QStringLiteral("KFID"), false);
    director_.SetKeyField(QStringLiteral("KFID"));
    director_.SetDisplayField(QStringLiteral("DESCR"));
    InitializeSelectedObject();
    fieldsInitialised_ = true;
    LoadFromRegistry();
}

void TAutoGridCombo::InitializeSelectedObject()
{
    using enum TComboType;
    switch (type_) {
    case ctClerkType:
        selection_ = std::make_unique<TClerkType>();
        break;
    case ctCategory:
    case ctClerk:
    case ctEvent:
    case ctEOCustomer:
    case ctGroup:
    case ctLocation:
    case ctMember:
    case ctStock:
    case ctTag:
    case ctTill:
    case ctVendor:
        selection_ = std::move(MakeComboKind(type_).Selection);
        break;
    default:
        selection_.reset();
    }
}

void TAutoGridCombo::SetKeyField(int id)
{
    if (id != 0) {
        updating_ = true;
        director_.SetFieldValueByInteger(QStringLiteral("KFID"), id);
        updating_ = false;
        ComboEditValueChanged(false);
    } else {
        updating_ = true;
        if (combo_)
            combo_->setCurrentIndex(-1);
        updating_ = false;
        if (selection_) {
            selection_->Clear();
            selection_->SetNew();
        }
    }
}

int TAutoGridCombo::GetFieldValue() const
{
    return director_.GetFieldValueAsInteger(QStringLiteral("KFID"));
}

void TAutoGridCombo::ComboEditValueChanged(bool withSender)
{
    if (selection_) {
        selection_->Clear();
        selection_->SetNew();
        selection_->ID = GetFieldValue();
        if (selection_->ID != 0)
            selection_->Load();
    }
    if (OnChange)
        OnChange(withSender ? this : nullptr);
}

void TAutoGridCombo::AddEllipsis()
{
    combo_->AddEllipsis();
    combo_->OnButtonClick = [this](int index) { ComboButtonClick(index); };
}

void TAutoGridCombo::ComboButtonClick(int buttonIndex)
{
    using enum TComboType;
    if (buttonIndex != 1)
        return;
    QString name;
    switch (type_) {
    case ctCategory: name = QStringLiteral("Category"); break;
    case ctEOCustomer: name = QStringLiteral("ExternalOrderCustomer"); break;
    case ctGroup: name = QStringLiteral("Group"); break;
    case ctStock: name = QStringLiteral("Stock"); break;
    default: return;
    }
    std::unique_ptr<TBASEObjectManager> list = MakeComboKind(type_).List;
    const TClerk* clerk = type_ == ctStock ? nullptr : &clerk_;
    const bool chosen = selection_ && selection_->ID != 0 && selection_->DB()->IsLoaded();
    if (!chosen) {
        if (!RunObjectDialog(QStringLiteral("ExecuteAdd") + name, nullptr, list.get(), clerk, combo_))
            return;
        list->Save();
        if (type_ == ctStock && list->GetCount() > 0)
            list->GetItem(0)->DB()->SetDirty();
        Execute(conditions_, type_ == ctEOCustomer ? false : lastOption_);
        if (list->GetCount() > 0)
            SetKeyField(list->GetItem(0)->ID);
    } else {
        selection_->SetManager(list.get());
        const bool ok = RunObjectDialog(QStringLiteral("ExecuteModify") + name, selection_.get(), list.get(), clerk, combo_);
        selection_->SetManager(nullptr);
        if (!ok)
            return;
        selection_->Save();
        selection_->DB()->SetDirty();
        Execute(conditions_, lastOption_);
        SetKeyField(selection_->ID);
    }
}

bool TAutoGridCombo::ValidateSelection(QStringList* errors, const QString& message)
{
    using enum TComboType;
    if (selection_ && selection_->ID != 0 && selection_->DB()->IsLoaded())
        return true;
    QString text = message;
    if (text.isEmpty()) {
        QString noun;
        switch (type_) {
        case ctCategory: noun = QStringLiteral("a Category."); break;
        case ctClerk: noun = QStringLiteral("a Clerk."); break;
        case ctClerkType: noun = QStringLiteral("a Clerk Type."); break;
        case ctEvent: noun = QStringLiteral("an Event."); break;
        case ctEOCustomer: noun = QStringLiteral("a Customer."); break;
        case ctGroup: noun = QStringLiteral("a Group."); break;
        case ctLocation: noun = QStringLiteral("a Location."); break;
        case ctMember: noun = QStringLiteral("a Member."); break;
        case ctReportGroup: noun = QStringLiteral("a Report Group."); break;
        case ctStock: noun = QStringLiteral("a Stock."); break;
        case ctTag: noun = QStringLiteral("a Tag."); break;
        case ctTill: noun = QStringLiteral("a Terminal."); break;
        case ctVendor: noun = QStringLiteral("a Vendor."); break;
        default: break;
        }
        text = GetLanguageStringDLL(QStringLiteral("You must select")) + QLatin1Char(' ') + GetLanguageStringDLL(noun);
    }
    if (errors)
        errors->append(text);
    else
        VemraMessages().ShowModal(text);
    return false;
}

void TAutoGridCombo::LoadFromRegistry()
{
    if (!registryKey_.isEmpty())
        director_.LoadFromRegistry(registryKey_);
}

void TAutoGridCombo::SaveToRegistry()
{
    if (!registryKey_.isEmpty())
        director_.SaveToRegistry(registryKey_);
}

} // namespace bv
