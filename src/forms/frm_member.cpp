// The member form's frame: the working copies, the member grid with its totals, the detail
// pages, Add, Delete, renumbering, the terminal marks and OK.

#include "forms/frm_member.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "forms/form_parts.h"
#include "platform/text8.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"
#include "updatefiles/master_mirror.h"
#include "updatefiles/store_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLocale>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace bv {

namespace {

const QString kMemberListLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmCustomer\\ggCustomerList\\");
const QString kMemberListSelection = QStringLiteral("\\Forms\\frmCustomer\\ggCustomerList\\");
constexpr qint16 kNoLink = -1; // LinkID 0xFFFF: the record stands for no live record

using forms::Named;
using forms::Tr;

// "$,0.00;-$,0.00"
QString MoneyText(double value)
{
    QLocale grouped(QLocale::English, QLocale::UnitedStates);
    const QString digits = grouped.toString(std::fabs(value), 'f', 2);
    return (value < -0.004 ? QStringLiteral("-") : QString()) + TDevExQuantumGridDirector::CurrencySymbol() + digits;
}

CustomerStruct* Record(const ListStruct* table, quint32 id)
{
    return table ? reinterpret_cast<CustomerStruct*>(table->FindRecord(id)) : nullptr;
}

// The terminals of a working copy, in storage order up to the first numbered 0.
template <class F>
void EachTerminal(ListStruct* terminals, F&& f)
{
    if (!terminals)
        return;
    for (quint32 cursor = 0; char* r = terminals->GetNextPtr(cursor);) {
        auto* till = reinterpret_cast<TillStruct*>(r);
        if (till->Number == 0)
            break;
        f(*till);
    }
}

// The tills drop or reload the member of this number.
void FlagMemberNumber(ListStruct* terminals, quint32 number)
{
    EachTerminal(terminals, [number](TillStruct& till) {
        till.Flags[kFlagMembers] = 1;
        AddPendingMember(till, qint32(number));
    });
}

} // namespace

// ---- Calculations ----

double RedemptionValue(double points, quint16 rate)
{
    return rate == 0 ? points * 0.001 : points * double(rate) / 1000.0;
}

quint8 TerminalMemberDataMode(const TillStruct& terminal)
{
    const auto* area = reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(terminal.LocationID), Tables().Areas));
    if (area && area->ID != 0 && area->GlobalMemberMode == 0)
        return area->MemberDataMode;
    return SystemSettings().MemberDataMode;
}

CustomerStruct MergeMemberRecord(ListStruct& live, quint16 slot, CustomerStruct r)
{
    const quint16 link = quint16(r.LinkID);
    const quint32 source = link != 0 ? link : slot;
    if (link == 0xFFFF) {
        std::memset(r.After, 0, sizeof r.After);
    } else if (source < live.Capacity()) {
        const CustomerStruct* from = Record(&live, source);
        if (!from || from->ID == 0) {
            std::memset(r.After, 0, sizeof r.After);
        } else if ((source == from->ID && from->LinkID == 0) || source == quint16(from->LinkID)) {
            // What the tills posted since the form opened wins over the loaded copy.
            r.Points = from->Points;
            r.Balance = from->Balance;
            std::memset(r.After, 0, sizeof r.After);
            r.RemovalMark = 0;
            r.Date224 = 0;
            r.Date264 = 0;
            r.LinkID = 0;
        } else {
            std::memset(r.After, 0, sizeof r.After);
        }
    }
    r.LinkID = 0;
    if (r.ID != 0)
        r.ID = slot;
    live.PutRecord(slot, &r);
    return r;
}

// ---- The form ----

TfrmMember::TfrmMember(QWidget* parent, QString localStore) : TfrmDialog(parent), store_(std::move(localStore))
{
    setObjectName(QStringLiteral("frmCustomer"));
    setWindowTitle(QStringLiteral("Member Setup"));
    ++loading_;
    // The terminal copy carries only the flags this form raises.
    MasterTables& live = Tables();
    terminals_ = live.Terminals ? new ListStruct(*live.Terminals) : new ListStruct(2000, sizeof(TillStruct), 0, false);
    ClearListFlags(terminals_);
    customers_ = live.Customers ? new ListStruct(*live.Customers)
                                : new ListStruct(20000, sizeof(CustomerStruct), 0, true);
    BuildForm();
    FillMemberTypeChoices(cbxMemberType);
    BuildMemberRows(true);
    ShowTotals();
    CreateMemberGrid();
    btnWizard->show();
    pgeMemType->setCurrentWidget(tabData);
    // The wristband page is there only while the site has wristbands.
    qlonglong bands = 0;
    if (QSqlDatabase db = QSqlDatabase::database(store_, false); db.isOpen()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM tblTagBandList")) && q.next())
            bands = q.value(0).toLongLong();
        else
            LogActivity(QStringLiteral("Member Setup: wristbands not counted: ") + q.lastError().text());
    }
    PageControl1->setTabVisible(PageControl1->indexOf(tabWristband), bands > 0);
    PageControl1->tabBar()->setVisible(bands > 0);
    PageControl1->setCurrentWidget(tabMember);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    --loading_;
    MemberFocusChanged();
    Loaded();
}

TfrmMember::~TfrmMember()
{
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    if (memberGrid_) {
        memberGrid_->SaveToRegistry(kMemberListLayout);
        SaveGridListSelection(*memberGrid_, kMemberListSelection, RegistryHive::User);
    }
    memberGrid_.reset();
    wristbandGrid_.reset();
    // After OK these are the tables the live ones replaced.
    delete customers_;
    delete terminals_;
}

void TfrmMember::BuildForm()
{
    auto* main = new QVBoxLayout(tabGeneric);
    PageControl1 = Named(new TcxPageControl(tabGeneric), "PageControl1");
    main->addWidget(PageControl1);
    tabMember = forms::AddPage(PageControl1, "tabMember", "Member");
    tabWristband = forms::AddPage(PageControl1, "tabWristband", "Wristbands");
    BuildMemberPage();
    BuildWristbandPage();
    resize(900, 520);

    btnWizard = Named(new QPushButton(QStringLiteral("Wizard"), Panel2 ? Panel2 : pnlBottom), "btnWizard");
    if (auto* bar = qobject_cast<QBoxLayout*>(cmbOK->parentWidget()->layout()))
        bar->insertWidget(bar->indexOf(cmbOK), btnWizard);
    // Enter runs the wizard, as the form has it.
    cmbOK->setAutoDefault(false);
    cmbOK->setDefault(false);
    btnWizard->setDefault(true);
    cmbApply->hide();
    connect(btnWizard, &QPushButton::clicked, this, [this] { btnWizardClick(); });
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] { cmbOKClick(); });
}

void TfrmMember::BuildMemberPage()
{
    auto* row = new QHBoxLayout(tabMember);
    auto* left = new QVBoxLayout;
    row->addLayout(left, 3);
    forms::AddListColumn(tabMember, left, 1, ggCustomer, "ggCustomer", 380,
                         {{JvXPButton3, "JvXPButton3", "Add"}, {JvXPButton1, "JvXPButton1", "Delete"}})
        ->addStretch(1);
    auto* totals = new QHBoxLayout;
    left->addLayout(totals);
    auto readOnly = [this](const char* name) {
        auto* edit = Named(new QLineEdit(tabMember), name);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    grpAccount = Named(new QGroupBox(QStringLiteral("Account"), tabMember), "grpAccount");
    auto* account = new QFormLayout(grpAccount);
    numAccountWorth = readOnly("numAccountWorth");
    account->addRow(QStringLiteral("Total balance"), numAccountWorth);
    grpLoyalty = Named(new QGroupBox(QStringLiteral("Loyalty"), tabMember), "grpLoyalty");
    auto* loyalty = new QFormLayout(grpLoyalty);
    numLoyaltyPoints = readOnly("numLoyaltyPoints");
    numLoyaltyWorth = readOnly("numLoyaltyWorth");
    loyalty->addRow(QStringLiteral("Total points"), numLoyaltyPoints);
    loyalty->addRow(QStringLiteral("Redemption value"), numLoyaltyWorth);
    totals->addWidget(grpAccount);
    totals->addWidget(grpLoyalty);

    pgeMemType = Named(new TcxPageControl(tabMember), "pgeMemType");
    row->addWidget(pgeMemType, 2);
    tabDetails = forms::AddPage(pgeMemType, "tabDetails", "&Details");
    tabData = forms::AddPage(pgeMemType, "tabData", "D&ata");

    auto* details = new QFormLayout(tabDetails);
    memAddress = Named(new QPlainTextEdit(tabDetails), "memAddress");
    memAddress->setMaximumHeight(110);
    txtPhoneH = Named(new QLineEdit(tabDetails), "txtPhoneH");
    txtPhoneH->setMaxLength(20);
    txtPhoneO = Named(new QLineEdit(tabDetails), "txtPhoneO");
    txtPhoneO->setMaxLength(20);
    details->addRow(QStringLiteral("A&ddress"), memAddress);
    details->addRow(QStringLiteral("&Home:"), txtPhoneH);
    details->addRow(QStringLiteral("&Other:"), txtPhoneO);

    auto* data = new QVBoxLayout(tabData);
    auto* top = new QFormLayout;
    data->addLayout(top);
    txtLoyNo = Named(new QLineEdit(tabData), "txtLoyNo");
    // Ten digits: a number above the range is typed and then refused with its message.
    txtLoyNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), txtLoyNo));
    cbxMemberType = Named(new QComboBox(tabData), "cbxMemberType");
    top->addRow(QStringLiteral("&No"), txtLoyNo);
    top->addRow(QStringLiteral("&Type"), cbxMemberType);
    auto* loyaltyBox = Named(new QGroupBox(QStringLiteral("Loyalty"), tabData), "grpMemLoyalty");
    auto* loyaltyForm = new QFormLayout(loyaltyBox);
    chkMemLoy = Named(new QCheckBox(QStringLiteral("A&ctive"), loyaltyBox), "chkMemLoy");
    txtLoyPoints = Named(new QLineEdit(loyaltyBox), "txtLoyPoints");
    txtLoyPoints->setReadOnly(true);
    loyaltyForm->addRow(chkMemLoy);
    loyaltyForm->addRow(QStringLiteral("&Points"), txtLoyPoints);
    auto* accountBox = Named(new QGroupBox(QStringLiteral("Account"), tabData), "grpMemAccount");
    auto* accountForm = new QFormLayout(accountBox);
    chkMemAcc = Named(new QCheckBox(QStringLiteral("A&ctive"), accountBox), "chkMemAcc");
    txtAccBal = Named(new QLineEdit(accountBox), "txtAccBal");
    txtAccBal->setReadOnly(true);
    txtAccLimit = Named(new QDoubleSpinBox(accountBox), "txtAccLimit");
    txtAccLimit->setDecimals(2);
    txtAccLimit->setRange(0, 21474836.47);
    txtAccLimit->setGroupSeparatorShown(true);
    txtAccLimit->setPrefix(TDevExQuantumGridDirector::CurrencySymbol());
    txtAccLimit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    accountForm->addRow(chkMemAcc);
    accountForm->addRow(QStringLiteral("&Balance"), txtAccBal);
    accountForm->addRow(QStringLiteral("Limi&t"), txtAccLimit);
    data->addWidget(loyaltyBox);
    data->addWidget(accountBox);
    data->addStretch(1);

    connect(JvXPButton3, &QPushButton::clicked, this, [this] { JvXPButton3Click(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    connect(memAddress, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_ && focusWidget() == memAddress)
            StoreAddress();
    });
    connect(pgeMemType, &QTabWidget::currentChanged, this, [this] {
        if (!loading_)
            StoreAddress();
    });
    auto phone = [this](QLineEdit* edit, char (CustomerStruct::*field)[21]) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit, field] {
            CustomerStruct* r = loading_ ? nullptr : FocusedMember();
            if (!r || edit->text().left(20) == ReadField(r->*field))
                return;
            WriteField(r->*field, edit->text().left(20));
            r->Changed = 1;
        });
    };
    phone(txtPhoneH, &CustomerStruct::PhoneH);
    phone(txtPhoneO, &CustomerStruct::PhoneW);
    connect(chkMemLoy, &QCheckBox::clicked, this, [this] { ActivityClicked(chkMemLoy, &CustomerStruct::MemberActive); });
    connect(chkMemAcc, &QCheckBox::clicked, this, [this] { ActivityClicked(chkMemAcc, &CustomerStruct::AccountActive); });
    connect(cbxMemberType, &QComboBox::activated, this, [this](int index) {
        CustomerStruct* r = loading_ ? nullptr : FocusedMember();
        const TAttachedData* d = ItemObject(cbxMemberType, index);
        const quint16 type = quint16(d ? d->ID : 0);
        if (!r || type == r->MemberType)
            return;
        r->MemberType = type;
        MarkTerminalsForMember(*r, false);
    });
    connect(txtAccLimit, &QAbstractSpinBox::editingFinished, this, [this] {
        CustomerStruct* r = loading_ ? nullptr : FocusedMember();
        // Cents rounded, not cut: 4.35 is 435 cents.
        const qint32 limit = qint32(-std::llround(txtAccLimit->value() * 100.0));
        if (!r || limit == r->Limit)
            return;
        r->Limit = limit;
        MarkTerminalsForMember(*r, false);
    });
    connect(txtLoyNo, &QLineEdit::editingFinished, this, [this] {
        if (!loading_)
            txtLoyNoExit();
    });
}

void TfrmMember::FillMemberTypeChoices(QComboBox* box) const
{
    box->clear();
    if (const ListStruct* types = Tables().MemberTypes)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, types);) {
            const auto* type = reinterpret_cast<const MemberTypeStruct*>(r);
            AddComboItem(box, ReadField(type->Name), type->ID, 0, 0);
        }
    AddComboItem(box, Tr(" <None>"), 0, 0, 0);
    box->model()->sort(0);
}

// ---- The member list and its totals ----

void TfrmMember::BuildMemberRows(bool clearMarks)
{
    memberRows_.clear();
    totalPoints_ = 0;
    totalBalance_ = 0;
    for (quint32 id = 1; id < customers_->Capacity(); ++id) {
        CustomerStruct* r = Record(customers_, id);
        if (!r || r->ID == 0)
            continue;
        if (clearMarks) {
            r->Changed = 0;
            r->RemovalMark = 0;
        }
        memberRows_.push_back(quint16(id));
        if (r->MemberID != 0 && r->MemberActive)
            totalPoints_ += r->Points;
        if (r->MemberID != 0 && r->AccountActive)
            totalBalance_ += r->Balance;
    }
}

void TfrmMember::ShowTotals()
{
    numLoyaltyPoints->setText(QString::number(totalPoints_, 'f', 0));
    numLoyaltyWorth->setText(MoneyText(RedemptionValue(totalPoints_, SystemSettings().LoyaltyPointValue)));
    numAccountWorth->setText(MoneyText(totalBalance_ * 0.01));
}

CustomerStruct* TfrmMember::Member(quint16 id) const
{
    CustomerStruct* r = Record(customers_, id);
    return r && r->ID != 0 ? r : nullptr;
}

CustomerStruct* TfrmMember::RowMember(int row) const
{
    if (row < 0 || row >= MemberGridRowCount())
        return nullptr;
    return Member(memberRows_[std::size_t(row)]);
}

int TfrmMember::MemberRow(quint16 id) const
{
    for (std::size_t i = 0; i < memberRows_.size(); ++i)
        if (memberRows_[i] == id)
            return int(i);
    return -1;
}

CustomerStruct* TfrmMember::FocusedMember() const
{
    return memberGrid_ ? RowMember(memberGrid_->SelectedIndex()) : nullptr;
}

void TfrmMember::FocusMemberRow(int row)
{
    if (memberGrid_)
        FocusGridCell(*memberGrid_, row, true);
}

void TfrmMember::RefreshMembers(int focusRow)
{
    ++loading_;
    forms::RefreshKeepingFocus(*memberGrid_, focusRow);
    --loading_;
    MemberFocusChanged();
}

// ---- The member grid ----

void TfrmMember::CreateMemberGrid()
{
    memberGrid_ = std::make_unique<TDevExQuantumGridDirector>(ggCustomer, false);
    memberGrid_->AddFieldInteger(QStringLiteral("ggCustomer_ID"), QStringLiteral("ID"), 60)->Editable = true;
    memberGrid_->AddField(QStringLiteral("ggCustomer_Description"), QStringLiteral("Name"), 170, {}, 16)->Editable = true;
    memberGrid_->AddFieldInteger(QStringLiteral("ggCustomer_Number"), QStringLiteral("Member number"), 120)->Editable = true;
    memberGrid_->SetOptionFooter(false);
    memberGrid_->SetOptionMultiSelect(false);
    memberGrid_->SetOptionGrouping(false);
    memberGrid_->SetOptionFilterRow(true);
    memberGrid_->AssignDataSource(
        [this](int row, int column) { return MemberGridValue(row, memberGrid_->FieldNameByIndex(column)); },
        [this] { return MemberGridRowCount(); });
    memberGrid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        MemberGridEdit(row, memberGrid_->FieldNameByIndex(column), value);
    });
    memberGrid_->RefreshGrid();
    memberGrid_->ApplyFieldSorted(QStringLiteral("ggCustomer_ID"), true);
    memberGrid_->LoadFromRegistry(kMemberListLayout);
    connect(memberGrid_->GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { MemberFocusChanged(); });
    LoadGridListSelection(*memberGrid_, MemberGridRowCount(), kMemberListSelection, RegistryHive::User);
}

QVariant TfrmMember::MemberGridValue(int row, const QString& column) const
{
    const CustomerStruct* r = RowMember(row);
    if (!r)
        return 0;
    if (column == QLatin1String("ggCustomer_ID"))
        return int(r->ID);
    if (column == QLatin1String("ggCustomer_Description"))
        return ReadField(r->Name);
    if (column == QLatin1String("ggCustomer_Number"))
        return qlonglong(r->MemberID);
    return 0;
}

void TfrmMember::MemberGridEdit(int row, const QString& column, const QVariant& value)
{
    CustomerStruct* r = RowMember(row);
    if (!r)
        return;
    if (column == QLatin1String("ggCustomer_ID")) {
        bool number = false;
        const qlonglong to = value.toString().trimmed().toLongLong(&number);
        const quint16 from = r->ID;
        if (!number || to == from || to <= 0 || to >= qlonglong(customers_->Capacity()) || Member(quint16(to)))
            return;
        CustomerStruct moved = *r;
        // Saving the old slot's empty record deletes the old id.
        CustomerStruct removed{};
        removed.Changed = 1;
        customers_->PutRecord(from, &removed);
        moved.ID = quint16(to);
        moved.Changed = 1;
        // The moved member still takes the points the tills post to its old id meanwhile.
        if (moved.LinkID == 0)
            moved.LinkID = qint16(from);
        customers_->PutRecord(quint32(to), &moved);
        memberRows_[std::size_t(row)] = quint16(to);
        if (shown_ == from)
            shown_ = quint16(to);
        MarkTerminalsForMember(*Record(customers_, quint32(to)), false);
    } else if (column == QLatin1String("ggCustomer_Description")) {
        const QString name = value.toString();
        if (name == ReadField(r->Name))
            return;
        WriteField(r->Name, name.left(16));
        MarkTerminalsForMember(*r, false);
    } else if (column == QLatin1String("ggCustomer_Number")) {
        bool number = false;
        const qlonglong to = value.toString().trimmed().toLongLong(&number);
        if (!number || !IDValid(to, r) || quint32(to) == r->MemberID)
            return;
        ChangeMemberNumber(*r, quint32(to));
        return;
    }
    memberGrid_->GridView()->viewport()->update();
}

bool TfrmMember::IDValid(qint64 number, const CustomerStruct* record)
{
    if (number > qint64(kMaxMemberNumber) || number < 0) {
        ShowMessageBox(Tr("Invalid ID (Range:1 - 999999999)"), Tr("Error"), MB_OK | MB_ICONWARNING);
        return false;
    }
    // 0 is no number: never a duplicate.
    if (number == 0 || (record && quint32(number) == record->MemberID))
        return true;
    for (quint32 id = 1; id < customers_->Capacity(); ++id) {
        const CustomerStruct* r = Record(customers_, id);
        if (r && r->ID != 0 && r->MemberID == quint32(number)) {
            ShowMessageBox(Tr("ID already exists"), Tr("Error"), MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    return true;
}

void TfrmMember::ChangeMemberNumber(CustomerStruct& r, quint32 number)
{
    r.RemovalMark |= qint32(r.MemberID);
    r.MemberID = number;
    ++loading_;
    txtLoyNo->setText(QString::number(number));
    --loading_;
    if (r.MemberActive || r.AccountActive)
        MarkTerminalsForMember(r, true);
    r.Changed = 1;
    memberGrid_->GridView()->viewport()->update();
}

void TfrmMember::MarkTerminalsForMember(CustomerStruct& r, bool full)
{
    r.Changed = 1;
    if (!r.MemberActive && !r.AccountActive && !full)
        return;
    EachTerminal(terminals_, [&](TillStruct& till) {
        for (bool active : {r.MemberActive != 0, r.AccountActive != 0})
            if (active) {
                till.Flags[kFlagMembers] = 1;
                AddPendingMember(till, qint32(r.MemberID));
            }
        if (!full || TerminalMemberDataMode(till) != 0)
            return;
        for (int flag : std::initializer_list<int>{3, 4, 6, kFlagProducts, kFlagCategories, kFlagMembers, kFlagClerks,
                                                   kWordAllProducts})
            till.Flags[flag] = 1;
        SetPendingAll(till.PendingPLUs);
        SetPendingAll(till.PendingMembers);
        SetPendingAll(till.PendingClerks);
    });
}

// ---- Add, Delete ----

void TfrmMember::JvXPButton3Click()
{
    CustomerStruct r;
    InitNewCustomerRecord(r, customers_);
    if (r.ID == 0) {
        LogActivity(QStringLiteral("Member Setup: the customer table is full, no member added"), {.Show = true});
        return;
    }
    // A new member takes no points of a member once kept at its id.
    r.LinkID = kNoLink;
    customers_->PutRecord(r.ID, &r);
    memberRows_.push_back(r.ID);
    MarkTerminalsForMember(*Record(customers_, r.ID), false);
    RefreshMembers(MemberGridRowCount() - 1);
}

void TfrmMember::JvXPButton1Click()
{
    const int row = memberGrid_ ? memberGrid_->SelectedIndex() : -1;
    CustomerStruct* r = RowMember(row);
    if (!r)
        return;
    // The tills drop a deleted member that they hold.
    if ((r->MemberActive || r->AccountActive) && r->MemberID != 0)
        FlagMemberNumber(terminals_, r->MemberID);
    r->ID = 0;
    r->Changed = 1;
    shown_ = 0;
    memberRows_.erase(memberRows_.begin() + row);
    RefreshMembers(MemberGridRowCount() > 0 ? std::min(row, MemberGridRowCount() - 1) : -1);
}

// ---- The detail pages ----

void TfrmMember::MemberFocusChanged()
{
    if (loading_)
        return;
    ShowMemberRecord(FocusedMember());
}

void TfrmMember::ShowMemberRecord(CustomerStruct* record)
{
    ++loading_;
    CustomerStruct reset;
    ResetCustomerRecord(reset);
    const CustomerStruct& r = record ? *record : reset;
    pgeMemType->setEnabled(record != nullptr);
    memAddress->setPlainText(ReadField(r.Address));
    txtPhoneH->setText(ReadField(r.PhoneH));
    txtPhoneO->setText(ReadField(r.PhoneW));
    txtAccBal->setText(MoneyText(r.Balance * 0.01));
    txtAccLimit->setValue(r.Limit * -0.01);
    chkMemLoy->setChecked(r.MemberActive != 0);
    chkMemAcc->setChecked(r.AccountActive != 0);
    txtLoyNo->setText(QString::number(r.MemberID));
    txtLoyPoints->setText(QString::number(r.Points, 'f', 2));
    cbxMemberType->setCurrentIndex(FindCxComboItem(cbxMemberType, r.MemberType));
    shown_ = record ? record->ID : 0;
    --loading_;
}

void TfrmMember::StoreAddress()
{
    CustomerStruct* r = FocusedMember();
    const QString text = memAddress->toPlainText().left(100);
    if (!r || text == ReadField(r->Address))
        return;
    WriteField(r->Address, text);
    r->Changed = 1;
}

void TfrmMember::ActivityClicked(QCheckBox* box, quint8 CustomerStruct::*field)
{
    CustomerStruct* r = loading_ ? nullptr : FocusedMember();
    if (!r || box->isChecked() == (r->*field != 0))
        return;
    r->*field = box->isChecked() ? 1 : 0;
    r->Changed = 1;
    if (!box->isChecked()) {
        r->RemovalMark |= 1;
        // Switched off: the tills must stop honouring the member too.
        if (r->MemberID != 0)
            FlagMemberNumber(terminals_, r->MemberID);
    }
    if (r->MemberID != 0)
        MarkTerminalsForMember(*r, false);
    memberGrid_->GridView()->viewport()->update();
}

void TfrmMember::txtLoyNoExit()
{
    CustomerStruct* r = FocusedMember();
    if (!r)
        return;
    const qint64 number = txtLoyNo->text().trimmed().toLongLong();
    if (!IDValid(number, r)) {
        ++loading_;
        txtLoyNo->setText(QString::number(r->MemberID));
        --loading_;
        txtLoyNo->setFocus();
        return;
    }
    if (quint32(number) != r->MemberID)
        ChangeMemberNumber(*r, quint32(number));
}

// ---- Wizard ----

void TfrmMember::btnWizardClick()
{
    TfrmMemberWizard wizard(this);
    wizard.SetCustomerTable(customers_);
    if (wizard.exec() != QDialog::Accepted)
        return;
    // The new and edited records keep their marks: OK saves them.
    BuildMemberRows(false);
    RefreshMembers();
    ShowTotals();
}

// ---- OK ----

bool TfrmMember::WriteStore(QSqlDatabase& db, const std::vector<std::pair<quint16, CustomerStruct>>& merged,
                            QString& failure)
{
    for (const auto& band : allWristbands_)
        if (band->Edit != 0 && !SQLMirrorTagBand(db, *band)) {
            failure = QStringLiteral("tblTagBandList ") + QString::number(band->ID);
            return false;
        }
    for (const auto& [slot, record] : merged)
        if (!SQLMirrorCustomer(db, record, slot)) {
            failure = QStringLiteral("tblCustomer ") + QString::number(slot);
            return false;
        }
    return true;
}

void TfrmMember::cmbOKClick()
{
    // The edit being left commits first.
    cmbOK->setFocus();
    StoreAddress();
    MasterTables& live = Tables();
    if (!live.Customers || !live.Terminals) {
        LogActivity(QStringLiteral("Member Setup: the customer or terminal table is not loaded; nothing saved"),
                    {.Show = true});
        return;
    }
    // The members merged into a copy of the live table: linked records first, then the rest.
    auto merged = std::make_unique<ListStruct>(*live.Customers);
    std::vector<std::pair<quint16, CustomerStruct>> written;
    for (bool linked : {true, false})
        for (quint32 slot = 1; slot < customers_->Capacity(); ++slot) {
            const CustomerStruct* r = Record(customers_, slot);
            if (r && r->Changed && (r->LinkID != 0) == linked)
                written.emplace_back(quint16(slot), MergeMemberRecord(*merged, quint16(slot), *r));
        }
    MergeListStruct(terminals_, live.Terminals);

    QString failure;
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    bool stored = false;
    if (!db.isOpen())
        failure = QStringLiteral("the local store is not open");
    else if (!db.transaction())
        failure = db.lastError().text();
    else if (!(stored = WriteStore(db, written, failure)))
        db.rollback();
    if (!stored) {
        LogActivity(QStringLiteral("Member Setup: not saved: ") + failure, {.Show = true});
        ShowMessageBox(Tr("The members could not be saved; nothing was changed.") + QStringLiteral("\r\n") + failure,
                       Tr("Error"), MB_OK | MB_ICONWARNING);
        return;
    }
    // The copies become the live tables; a file that cannot be written puts everything back.
    ListStruct* customers = merged.release();
    SwapListStructs(customers, live.Customers);
    SwapListStructs(terminals_, live.Terminals);
    QString file;
    const bool customersSaved = live.Customers->SaveToFile();
    const bool terminalsSaved = customersSaved && live.Terminals->SaveToFile();
    if (!customersSaved)
        file = live.Customers->DataFile();
    else if (!terminalsSaved)
        file = live.Terminals->DataFile();
    else if (!db.commit())
        file = QStringLiteral("the local store: ") + db.lastError().text();
    if (!file.isEmpty()) {
        db.rollback();
        SwapListStructs(customers, live.Customers);
        SwapListStructs(terminals_, live.Terminals);
        // A file already replaced gets its old records back.
        if (customersSaved)
            live.Customers->SaveToFile();
        if (terminalsSaved)
            live.Terminals->SaveToFile();
        delete customers;
        LogActivity(QStringLiteral("Member Setup: not written: ") + file, {.Show = true});
        ShowMessageBox(Tr("Error has occurred in saving a system file, check disk space"), Tr("Error"),
                       MB_OK | MB_ICONWARNING);
        return;
    }
    delete customers;
    // The member index follows the new table; the tills' member lists are cut from it.
    BuildCustomerHash(CustomerHash(), FirstFreeCustomer(), live.Customers);
    accept();
}

} // namespace bv
