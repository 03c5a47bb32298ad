#include "setup/frm_update.h"

#include "core/activity_log.h"
#include "core/bits.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/module_libraries.h"
#include "core/program_context.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "downloads/downloads.h"
#include "downloads/terminal_type_names.h"
#include "framework/bo_sql.h"
#include "links/link_services.h"
#include "links/mirror_connect.h"
#include "links/send_queue.h"
#include "objects/venue/keypad.h"
#include "objects/venue/object_caches.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "setup/settings_file.h"
#include "setup/till_links.h"
#include "shell/frm_main.h"
#include "ui/access_rights.h"
#include "ui/cell_button.h"
#include "ui/logged_on_clerk.h"
#include "ui/combos.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"
#include "ui/view_layout.h"
#include "updatefiles/store_rows.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace bv {

namespace {

TfrmUpdate* g_frmUpdate = nullptr;
constexpr qint64 kMaxCodeFileSize = 16 * 1024 * 1024;

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

// Grid columns.
enum TillCol { tcOnline, tcID, tcName, tcType, tcLocation, tcKeypad, tcUpdates, tcDepartment, tcOrganisation, tcSnoop,
               kTillCols };
enum CodeCol { ccOnline, ccID, ccName, ccLocation, ccReset, ccUpgrade, ccVersion, ccRAMFile, ccDepartment,
               ccOrganisation, ccType, ccExt, kCodeCols };
enum FMCol { fmUpdate, fmOnline, fmID, fmName, fmVersion, fmRAMVersion, fmLocation, fmDepartment, fmOrganisation,
             kFMCols };
enum BootCol { bcTime, bcName, bcClerk, bcLastSale, bcResetType, kBootCols };
enum PeriCol { pcOnline, pcID, pcName, pcLocation, pcDepartment, pcOrganisation, kPeriCols };

// Column names of each grid, by column, for the stored layouts.
QStringList Names(const char* grid, std::initializer_list<const char*> columns)
{
    QStringList names;
    for (const char* c : columns)
        names << QString::fromLatin1(grid) + QLatin1Char('_') + QString::fromLatin1(c);
    return names;
}

const QString kLayoutRoot = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmUpdate\\");

void SetPendingListAll(qint32* list)
{
    qint32 values[100] = {};
    values[0] = -1;
    std::memcpy(list, values, sizeof values);
}

} // namespace

// ---- Code files ----

QString CodeFileExtension(int type)
{
    if (IsHandheldType(type))
        return QStringLiteral("bin");
    if (IsSerialDisplayType(type))
        return QStringLiteral("cab");
    if (IsTouchOrHandheldType(type))
        return QStringLiteral("bin");
    return QStringLiteral("com");
}

int CodeKindOfType(int type)
{
    if (IsHandheldType(type))
        return 19;
    if (IsSerialDisplayType(type))
        return 15;
    if (IsTouchOrHandheldType(type))
        return 12;
    return 1;
}

bool CheckCodeFile(const QString& path, int codeKind, quint16& low, quint16& high, quint16& romFlag)
{
    const QString ext = codeKind == 1 ? QStringLiteral("com") : codeKind == 15 ? QStringLiteral("cab") : QStringLiteral("bin");
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable() || info.suffix().compare(ext, Qt::CaseInsensitive) != 0 ||
        info.size() <= 0 || info.size() > kMaxCodeFileSize)
        return false;
    low = high = romFlag = 0;
    return true;
}

// ---- The form ----

TfrmUpdate* TfrmUpdate::Instance()
{
    return g_frmUpdate;
}

TfrmUpdate::TfrmUpdate(QWidget* parent) : TfrmDialog(parent)
{
    setWindowTitle(QStringLiteral("Terminal manager"));
    Tag = 579;
    database_ = IsDatabaseMode();
    BuildForm();
    if (database_)
        BuildRowsDatabase();
    else
        BuildRowsFile();
    RefreshGrids();
    LoadLayouts();
    const int page = RegReadInteger(QStringLiteral("TillManagerPageIndex"), SystemSettingsKey(), RegistryHive::Machine, 0);
    pgeManager->setCurrentIndex(page >= 0 && page < pgeManager->count() ? page : 0);
    connect(pgeManager, &QTabWidget::currentChanged, this, [this] { pgeManagerChange(); });
    pgeManagerChange();
    chkRAMCodeUpgradesPropertiesChange(false);
    btnUpgrade->setEnabled(!CodeMismatchRows.empty() && chkRAMCodeUpgrades->isChecked());
    const quint16 exclusive = SystemSettings().ExclusiveUpdateTerminal;
    const int at = cbxExclusiveUpdate->findData(exclusive);
    cbxExclusiveUpdate->setCurrentIndex(at < 0 ? 0 : at);
    ggTillSelectedCountChange();
    g_frmUpdate = this;
    ConnectTillLinks(this, [this] { BuildTillOnlineList(); },
                     [this](quint16 number) { FillUpdateRow(ExistingTerminalRecord(number)); });
    Loaded();
    if (IsControlTagRestricted(Tag)) {
        for (QWidget* w : std::initializer_list<QWidget*>{cmbOK, cmbApply, btnUpgrade, Panel5, chkRAMCodeUpgrades, btnHyperSend})
            w->setEnabled(false);
        for (QCheckBox* box : kinds_)
            box->setEnabled(false);
        Snapshot1->setEnabled(false);
        ggTill->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

TfrmUpdate::~TfrmUpdate()
{
    DisconnectTillLinks(this);
    if (g_frmUpdate == this)
        g_frmUpdate = nullptr;
}

void TfrmUpdate::closeEvent(QCloseEvent* event)
{
    if (cbxBootTill->currentIndex() >= 0 && cbxBootTill->count() > 0)
        RegWriteInteger(QStringLiteral("BootTill"), cbxBootTill->currentData().toInt(), SystemSettingsKey(),
                        RegistryHive::Machine);
    if (cbxBootClerk->currentIndex() >= 0 && cbxBootClerk->count() > 0)
        RegWriteInteger(QStringLiteral("BootClerk"), cbxBootClerk->currentData().toInt(), SystemSettingsKey(),
                        RegistryHive::Machine);
    if (!hyperHistory_.isEmpty())
        SaveMRUList(hyperHistory_, QStringLiteral("\\Forms\\frmUpdate\\txtHyperFile\\"), RegistryHive::User);
    TfrmDialog::closeEvent(event);
}

QCheckBox* TfrmUpdate::MakeKindBox(int kind, const char* name, const char* caption, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    kinds_[size_t(kind)] = box;
    connect(box, &QCheckBox::clicked, this, [this, box] { chk_FullClick(box); });
    return box;
}

QCheckBox* TfrmUpdate::UpdateKindCheckBox(int kind) const
{
    return kind >= 0 && kind < kKindCount ? kinds_[size_t(kind)] : nullptr;
}

void TfrmUpdate::BuildForm()
{
    auto* layout = new QVBoxLayout(tabGeneric);
    layout->setContentsMargins(4, 4, 4, 4);
    pgeManager = new QTabWidget(tabGeneric);
    pgeManager->setObjectName(QStringLiteral("pgeManager"));
    layout->addWidget(pgeManager);
    pgeManager->addTab(BuildDataPage(), QStringLiteral("Data updates"));
    pgeManager->addTab(BuildCodePage(), QStringLiteral("Code upgrades"));
    pgeManager->addTab(BuildMismatchPage(), QStringLiteral("Code mismatch"));
    pgeManager->addTab(BuildBootPage(), QStringLiteral("Cold boot log"));
    pgeManager->addTab(BuildPeripheralPage(), QStringLiteral("Peripheral upload"));
    resize(980, 640);
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] {
        ApplyChanges();
        close();
    });
    connect(cmbCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(cmbApply, &QPushButton::clicked, this, [this] { cmbApplyClick(); });
    cmbApply->setVisible(true);
}

// `columns`: the columns' names after the grid's, for its stored layout.
static QTableWidget* MakeGrid(QWidget* parent, const char* name, const QStringList& headers,
                              std::initializer_list<const char*> columns)
{
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setProperty("columnNames", Names(name, columns));
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

QWidget* TfrmUpdate::BuildDataPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    ggTill = MakeGrid(page, "ggTill",
                      {QStringLiteral("Online"), QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Type"),
                       QStringLiteral("Location"), QStringLiteral("Keypad"), QStringLiteral("Updates"),
                       QStringLiteral("Department"), QStringLiteral("Organisation"), QStringLiteral("Snoop")},
                      {"Online", "ID", "Name", "Type", "Location", "Keypad", "Updates", "Department", "Organisation",
                       "Snoop"});
    ggTill->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(ggTill);
    // The editors of a row open from the buttons of its cells; only the ID's acts in file mode.
    auto cellButton = [this](int column, std::function<void()> click, bool databaseOnly) {
        auto* d = new TCellButtonDelegate([click](int) { click(); }, ggTill);
        if (databaseOnly)
            d->Enabled = [this] { return database_; };
        ggTill->setItemDelegateForColumn(column, d);
    };
    cellButton(tcID, [this] { ggTill_IDPropertiesButtonClick(); }, false);
    cellButton(tcLocation, [this] { ggTillLocationEditPropertiesButtonClick(); }, true);
    cellButton(tcKeypad, [this] { ggTill_KeypadPropertiesButtonClick(); }, true);
    cellButton(tcDepartment, [this] { ggTill_DepartmentPropertiesButtonClick(); }, true);
    cellButton(tcOrganisation, [this] { ggTill_OrganisationPropertiesButtonClick(); }, true);
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* kinds = new QGroupBox(QStringLiteral("Updates"), page);
    auto* kindLayout = new QVBoxLayout(kinds);
    const std::pair<const char*, const char*> boxes[kKindCount] = {
        {"chk_Full", "Full update"},        {"chk_Pending", "Clear pending"},     {"chk_Priority", "Priority Send"},
        {"chkSendInfo", "Request information"}, {"chk_Prompt", "Terminal prompt"}, {"chk_Time", "Time synchronization"},
        {"chk_Till", "Terminal"},           {"chk_Location", "Location"},         {"chk_Keypad", "Keypad"},
        {"chk_Stock", "Stock"},             {"chk_Category", "Category"},         {"chk_Clerk", "Clerk"},
        {"chk_System", "System"},           {"chk_Tax", "Tax"},                   {"chk_Member", "Member"},
        {"chk_Calibration", "Calibration"}, {"chk_Dequeue", "Dequeue msgs"},      {"chk_Blacklist", "Wristband"},
        {"chk_Suitenames", "Suite names"}};
    for (int k = 0; k < kKindCount; ++k)
        kindLayout->addWidget(MakeKindBox(k, boxes[k].first, boxes[k].second, kinds));
    chk_ClearCache = new QCheckBox(QStringLiteral("Clear cache"), kinds);
    chk_ClearCache->setToolTip(QStringLiteral("Reloads all update data from the DB"));
    kindLayout->addWidget(chk_ClearCache);
    auto* textRow = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Update string"), kinds);
    txtUpdate = new QLineEdit(kinds);
    textRow->addWidget(Label2);
    textRow->addWidget(txtUpdate);
    kindLayout->addLayout(textRow);
    right->addWidget(kinds);

    auto* system = new QGroupBox(QStringLiteral("System"), page);
    auto* sysLayout = new QVBoxLayout(system);
    chkPLUResets = new QCheckBox(QStringLiteral("PLU resets (normally enabled)"), system);
    chkSales = new QCheckBox(QStringLiteral("Download sales (normally enabled)"), system);
    chkSalePriority = new QCheckBox(QStringLiteral("Sales download priority "), system);
    chkEnableUpdates = new QCheckBox(QStringLiteral("Updates (normally enabled)"), system);
    for (QWidget* w : std::initializer_list<QWidget*>{chkPLUResets, chkSales, chkSalePriority, chkEnableUpdates})
        sysLayout->addWidget(w);
    GroupBox3 = new QWidget(system);
    auto* selective = new QHBoxLayout(GroupBox3);
    selective->setContentsMargins(16, 0, 0, 0);
    chk_SU_PLU = new QCheckBox(QStringLiteral("PLU"), GroupBox3);
    chk_SU_Keypad = new QCheckBox(QStringLiteral("Keypad"), GroupBox3);
    chk_SU_Member = new QCheckBox(QStringLiteral("Member"), GroupBox3);
    chk_SU_Other = new QCheckBox(QStringLiteral("Other"), GroupBox3);
    for (QWidget* w : std::initializer_list<QWidget*>{chk_SU_PLU, chk_SU_Keypad, chk_SU_Member, chk_SU_Other})
        selective->addWidget(w);
    sysLayout->addWidget(GroupBox3);
    auto* exclusiveRow = new QHBoxLayout;
    Label4 = new QLabel(QStringLiteral("Exclusive update"), system);
    cbxExclusiveUpdate = new QComboBox(system);
    cbxExclusiveUpdate->setObjectName(QStringLiteral("cbxExclusiveUpdate"));
    exclusiveRow->addWidget(Label4);
    exclusiveRow->addWidget(cbxExclusiveUpdate);
    sysLayout->addLayout(exclusiveRow);
    right->addWidget(system);
    right->addStretch();
    layout->addLayout(right, 1);

    // Form set-up of the switches.
    cbxExclusiveUpdate->addItem(QStringLiteral(" <None>"), 0);
    const SystemSettingsStruct& s = SystemSettings();
    chkEnableUpdates->setChecked(s.UpdateSwitch != 0);
    auto* window = dynamic_cast<TfrmMain*>(parentWidget());
    const QAction* noResets = window ? window->MenuItem(QStringLiteral("NoResetTills1")) : nullptr;
    chkPLUResets->setChecked(!(noResets && noResets->isChecked()));
    chkSales->setChecked(s.SalesIntake != 0);
    chkSalePriority->setChecked(s.SalesDownloadPriority != 0);
    chkEnableUpdatesClick();
    if (chkEnableUpdates->isChecked()) {
        chk_SU_PLU->setChecked(TestBit16(2, s.UpdateSwitch));
        chk_SU_Keypad->setChecked(TestBit16(1, s.UpdateSwitch));
        chk_SU_Member->setChecked(TestBit16(3, s.UpdateSwitch));
        chk_SU_Other->setChecked(TestBit16(4, s.UpdateSwitch));
    }
    connect(chkEnableUpdates, &QCheckBox::clicked, this, [this] { chkEnableUpdatesClick(); });
    if (database_) {
        Label4->hide();
        cbxExclusiveUpdate->hide();
        GroupBox3->hide();
    } else {
        if (ExclusiveUpdatesOn())
            cbxExclusiveUpdate->hide();
        txtUpdate->hide();
        Label2->hide();
        kinds_[kStock]->setText(QStringLiteral("PLU"));
    }

    pmuUpdateManager = new QMenu(this);
    QMenu* select = pmuUpdateManager->addMenu(QStringLiteral("Select"));
    QMenu* unselect = pmuUpdateManager->addMenu(QStringLiteral("Unselect"));
    const char* which[] = {"All", "Online terminal(s)", "Offline terminal(s)"};
    for (int w = 0; w < 3; ++w) {
        connect(select->addAction(QString::fromLatin1(which[w])), &QAction::triggered, this,
                [this, w] { SelectRows(ggTill, w, true); });
        connect(unselect->addAction(QString::fromLatin1(which[w])), &QAction::triggered, this,
                [this, w] { SelectRows(ggTill, w, false); });
    }
    Snapshot1 = pmuUpdateManager->addAction(QStringLiteral("Snapshot"));
    connect(Snapshot1, &QAction::triggered, this, [this] { Snapshot1Click(); });
    connect(ggTill, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmuUpdateManager->popup(ggTill->viewport()->mapToGlobal(at)); });
    connect(ggTill->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!refreshing_)
            ggTillSelectedCountChange();
    });
    connect(ggTill, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (refreshing_ || column != tcSnoop)
            return;
        if (QTableWidgetItem* item = ggTill->item(row, column))
            SetSnoop(row, item->checkState() == Qt::Checked);
    });
    connect(ggTill, &QTableWidget::cellDoubleClicked, this, [this] { cvReviewCellDblClick(ggTill); });
    return page;
}

QWidget* TfrmUpdate::BuildCodePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(page);
    chkRAMCodeUpgrades = new QCheckBox(QStringLiteral("Allow RAM code upgrades"), page);
    auto* window = dynamic_cast<TfrmMain*>(parentWidget());
    const QAction* noRam = window ? window->MenuItem(QStringLiteral("NoRAMUpdates1")) : nullptr;
    chkRAMCodeUpgrades->setChecked(!(noRam && noRam->isChecked()));
    layout->addWidget(chkRAMCodeUpgrades);
    auto* group = new QGroupBox(QStringLiteral("Corlund code upgrades"), page);
    auto* groupLayout = new QVBoxLayout(group);
    Panel5 = new QWidget(group);
    auto* fileRow = new QHBoxLayout(Panel5);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->addWidget(new QLabel(QStringLiteral("File name"), Panel5));
    txtVCodeVers = new QComboBox(Panel5);
    txtVCodeVers->setEditable(true);
    txtVCodeVers->setObjectName(QStringLiteral("txtVCodeVers"));
    fileRow->addWidget(txtVCodeVers, 1);
    btnBrowse = new QPushButton(QStringLiteral("..."), Panel5);
    fileRow->addWidget(btnBrowse);
    chkVRAMUpgrade = new QCheckBox(QStringLiteral("Upgrade"), Panel5);
    chkVRAMReset = new QCheckBox(QStringLiteral("Reset"), Panel5);
    chkVRAMUpgrade->setTristate(false);
    fileRow->addWidget(chkVRAMUpgrade);
    fileRow->addWidget(chkVRAMReset);
    groupLayout->addWidget(Panel5);
    ggAllOstrelTills = MakeGrid(group, "ggAllOstrelTills",
                                {QStringLiteral("Online"), QStringLiteral("ID"), QStringLiteral("Name"),
                                 QStringLiteral("Location"), QStringLiteral("Reset code"), QStringLiteral("Upgrade code"),
                                 QStringLiteral("Version"), QStringLiteral("RAM file"), QStringLiteral("Department"),
                                 QStringLiteral("Organisation"), QStringLiteral("Type"), QStringLiteral("Default File Ext.")},
                                {"Online", "ID", "Name", "Location", "ResetCode", "UpgradeCode", "Version", "RAMFile",
                                 "Department", "Organisation", "TermType", "RAMExt"});
    groupLayout->addWidget(ggAllOstrelTills);
    layout->addWidget(group);

    connect(chkRAMCodeUpgrades, &QCheckBox::clicked, this, [this] { chkRAMCodeUpgradesPropertiesChange(true); });
    connect(chkVRAMUpgrade, &QCheckBox::clicked, this, [this] { chkVRAMUpgradeClick(true); });
    connect(chkVRAMReset, &QCheckBox::clicked, this, [this] { chkVRAMResetClick(true); });
    connect(txtVCodeVers, &QComboBox::currentTextChanged, this, [this] {
        if (!refreshing_)
            txtVCodeVersPropertiesChange();
    });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        SelectedCodeKind();
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select"), QString(),
                                                          QString(filter_).replace(QLatin1Char('|'), QStringLiteral(" (")) +
                                                              QLatin1Char(')'));
        if (!file.isEmpty())
            ChooseCodeFile(file);
    });
    connect(ggAllOstrelTills->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!refreshing_)
            ggAllOstrelTillsSelectedCountChange();
    });
    connect(ggAllOstrelTills, &QTableWidget::cellDoubleClicked, this, [this] { cvReviewCellDblClick(ggAllOstrelTills); });
    return page;
}

QWidget* TfrmUpdate::BuildMismatchPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto* layout = new QVBoxLayout(page);
    ggFM = MakeGrid(page, "ggFM",
                    {QStringLiteral("Update"), QStringLiteral("Online"), QStringLiteral("ID"), QStringLiteral("Name"),
                     QStringLiteral("Version"), QStringLiteral("RAM version"), QStringLiteral("Location"),
                     QStringLiteral("Department"), QStringLiteral("Organisation")},
                    {"Update", "Online", "ID", "Name", "Version", "RAMVersion", "Location", "Department", "Organisation"});
    layout->addWidget(ggFM);
    btnUpgrade = new QPushButton(QStringLiteral("Upgrade"), page);
    layout->addWidget(btnUpgrade, 0, Qt::AlignLeft);
    connect(btnUpgrade, &QPushButton::clicked, this, [this] { btnUpgradeClick(); });
    return page;
}

QWidget* TfrmUpdate::BuildBootPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tagBootLog"));
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    dedBootDate = new QDateEdit(page);
    dedBootDate->setCalendarPopup(true);
    dedBootDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dedBootDate->setSpecialValueText(QStringLiteral(" "));
    dedBootDate->setMinimumDate(QDate(1900, 1, 1));
    dedBootDate->setDate(dedBootDate->minimumDate());
    cbxBootTill = new QComboBox(page);
    cbxBootClerk = new QComboBox(page);
    row->addWidget(new QLabel(QStringLiteral("Date"), page));
    row->addWidget(dedBootDate);
    row->addWidget(new QLabel(QStringLiteral("Terminal"), page));
    row->addWidget(cbxBootTill);
    row->addWidget(new QLabel(QStringLiteral("Clerk"), page));
    row->addWidget(cbxBootClerk);
    row->addWidget(new QPushButton(QStringLiteral("Load"), page));
    row->addStretch();
    layout->addLayout(row);
    ggBoot = MakeGrid(page, "ggBoot",
                      {QStringLiteral("Time"), QStringLiteral("Name"), QStringLiteral("Clerk"),
                       QStringLiteral("Last sale id"), QStringLiteral("Reset type")},
                      {"Time", "Name", "Clerk", "LastSaleId", "ResetType"});
    ggBoot->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(ggBoot);
    connect(dedBootDate, &QDateEdit::dateChanged, this, [this] {
        if (!refreshing_ && cbxBootTill->currentIndex() >= 0 && cbxBootClerk->currentIndex() >= 0)
            LoadBootLog();
    });
    return page;
}

QWidget* TfrmUpdate::BuildPeripheralPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabHypercomm"));
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    auto* fileRow = new QHBoxLayout;
    txtHyperFile = new QComboBox(page);
    txtHyperFile->setObjectName(QStringLiteral("txtHyperFile"));
    txtHyperFile->setEditable(true);
    txtHyperFile->setInsertPolicy(QComboBox::NoInsert);
    btnHyperBrowse = new QPushButton(QStringLiteral("..."), page);
    btnHyperBrowse->setObjectName(QStringLiteral("btnHyperBrowse"));
    btnHyperBrowse->setFixedWidth(28);
    fileRow->addWidget(txtHyperFile, 1);
    fileRow->addWidget(btnHyperBrowse);
    form->addRow(QStringLiteral("File name"), fileRow);
    cbxDeviceType = new QComboBox(page);
    cbxDeviceType->setObjectName(QStringLiteral("cbxDeviceType"));
    form->addRow(QStringLiteral("Device type"), cbxDeviceType);
    txtHyperConfig = new QLineEdit(page);
    txtHyperConfig->setObjectName(QStringLiteral("txtHyperConfig"));
    form->addRow(QStringLiteral("Upload string"), txtHyperConfig);
    layout->addLayout(form);
    btnHyperSend = new QPushButton(QStringLiteral("Send file"), page);
    btnHyperSend->setObjectName(QStringLiteral("btnHyperSend"));
    layout->addWidget(btnHyperSend, 0, Qt::AlignLeft);
    ggHypercomm = MakeGrid(page, "ggHypercomm",
                           {QStringLiteral("Online"), QStringLiteral("ID"), QStringLiteral("Name"),
                            QStringLiteral("Location"), QStringLiteral("Department"), QStringLiteral("Organisation")},
                           {"Online", "ID", "Name", "Location", "Department", "Organisation"});
    layout->addWidget(ggHypercomm, 1);
    connect(cbxDeviceType, &QComboBox::currentIndexChanged, this, [this] {
        if (!refreshing_)
            cbxDeviceTypePropertiesEditValueChanged();
    });
    connect(btnHyperBrowse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select"), txtHyperFile->currentText(),
                                                          QStringLiteral("All Files (*)"));
        if (!file.isEmpty())
            ChooseHyperFile(file);
    });
    connect(btnHyperSend, &QPushButton::clicked, this, [this] { btnHyperSendClick(); });
    return page;
}

// ---- Rows ----

bool TfrmUpdate::OnLine(quint16 number) const
{
    KDMStruct entry;
    ITillsOnline* online = Services().Get<ITillsOnline>();
    return online && online->FindOnline(number, entry);
}

void TfrmUpdate::BuildRowsFile()
{
    if (!Tables().Terminals)
        return;
    for (quint32 cursor = 0; const char* r = Tables().Terminals->GetNextPtr(cursor);) {
        const auto* t = reinterpret_cast<const TillStruct*>(r);
        if (t->Number == 0)
            break;
        UpdateData row;
        row.TerminalID = t->Number;
        row.TerminalType = t->Type;
        row.OnlineState = OnLine(t->Number) ? 1 : 0;
        row.Name = ReadField(t->Name);
        const auto* area = reinterpret_cast<const AreaStruct*>(GetListRecord(quint32(t->LocationID), Tables().Areas));
        row.LocationID = t->LocationID;
        row.LocationName = area ? ReadField(area->Name) : QStringLiteral(" <None>");
        const auto* keypad = reinterpret_cast<const KeypadStruct*>(GetListRecord(quint32(t->KeypadID), Tables().Keypads));
        row.KeypadID = t->KeypadID;
        row.KeypadName = keypad ? ReadField(keypad->Name) : QStringLiteral(" <None>");
        row.VersionText = FormatFirmwareVersion(t->Version, t->Revision);
        if (TillNeedsCodeUpgrade(*t)) {
            UpdateData m = row;
            m.CodeVersionText = FormatFirmwareVersion(t->RamVersion, t->RamVersionHigh);
            m.CodeFile = ReadField(t->CodeFile) + QStringLiteral(" {") +
                         FormatFirmwareVersion(t->RamVersionHigh, t->Revision) + QLatin1Char('}');
            CodeMismatchRows.push_back(m);
        }
        cbxExclusiveUpdate->addItem(row.Name + (row.OnlineState ? QString() : QStringLiteral(" - Offline")), t->Number);
        row.SnoopOn = t->Snoop != 0;
        TerminalRows.push_back(row);
        if (t->Type == 255 || t->Type == 252 || t->Type == 9)
            continue;
        if (row.OnlineState)
            PeripheralRows.push_back(row);
        if (t->Type == 7 || t->Type == 17)
            continue;
        UpdateData c = row;
        c.CodeFileExt = CodeFileExtension(t->Type);
        c.CodeFile = ReadField(t->CodeFile);
        CodeUpgradeRows.push_back(c);
    }
}

void TfrmUpdate::BuildRowsDatabase()
{
    struct Place {
        QString Location, Department, Organisation;
        qint32 DepartmentID = 0, OrganisationID = 0;
        bool Loaded = false;
    };
    // Organisation filter.
    organisationFilter_ = 0;
    if (SiteType() < 2) {
        const int clerk = LoggedOnClerk().ClerkID;
        if (clerk != 0)
            organisationFilter_ =
                BoScalar(QStringLiteral("TfrmUpdate.OrganisationFilter"),
                         BoSql{QStringLiteral("select T.OrganizationID from tblClerk C join tblClerkType T on T.ID = C.ClerkTypeID"),
                               QStringLiteral("where C.ID = ?")}
                             .Bind(clerk),
                         QStringLiteral("OrganizationID"))
                    .toInt();
    } else if (BoScalar(QStringLiteral("TfrmUpdate.Organisation1"),
                        BoSql{QStringLiteral("select ID from tblOrganization where ID = ?")}.Bind(1), QStringLiteral("ID"))
                   .isValid()) {
        organisationFilter_ = 1;
    }
    // Every terminal that is not deleted, its place and whether it is on line anywhere, in one query.
    BoQueryPtr q = BoRun(
        QStringLiteral("TfrmUpdate.Terminals"),
        BoSql{QStringLiteral("select T.LogicalID, T.Description, T.TerminalTypeID, T.LocationID, T.KeypadID, T.Version, T.Wexmoor,"),
              QStringLiteral("  T.RAMFile, T.RAMVersion, L.ID as LID, L.Description as LocationName, D.ID as DID,"),
              QStringLiteral("  D.Description as DepartmentName, O.ID as OID, O.Description as OrganisationName,"),
              QStringLiteral("  K.Description as KeypadName, (select count(*) from tblTillOnline N where N.TillLogicalID = T.LogicalID) as Online"),
              QStringLiteral("from tblTill T"),
              QStringLiteral("left join tblLocation L on L.ID = T.LocationID"),
              QStringLiteral("left join tblDepartment D on D.ID = L.DepartmentID"),
              QStringLiteral("left join tblOrganization O on O.ID = D.OrganizationID"),
              QStringLiteral("left join tblKeypad K on K.ID = T.KeypadID"),
              QStringLiteral("where T.IsDeleted = ? and T.LogicalID > ?"),
              QStringLiteral("order by T.LogicalID")}
            .Bind(QStringLiteral("N"))
            .Bind(10));
    if (!q || !q->IsSuccessful()) {
        LogActivity(QStringLiteral("Terminal manager: the terminals could not be read"), TLogFlags{.Show = true});
        return;
    }
    for (q->First(); !q->Eof(); q->Next()) {
        UpdateData row;
        row.TerminalID = q->FieldByName(QStringLiteral("LogicalID")).AsInteger();
        row.TerminalType = quint16(q->FieldByName(QStringLiteral("TerminalTypeID")).AsInteger());
        row.Name = q->FieldByName(QStringLiteral("Description")).AsString();
        const bool onlineDb = q->FieldByName(QStringLiteral("Online")).AsInteger() > 0;
        row.OnlineState = OnLine(quint16(row.TerminalID)) ? 1 : onlineDb ? 2 : 0;
        row.LocationID = q->FieldByName(QStringLiteral("LocationID")).AsInteger();
        row.KeypadID = q->FieldByName(QStringLiteral("KeypadID")).AsInteger();
        row.KeypadName = q->FieldByName(QStringLiteral("KeypadName")).AsString();
        if (row.LocationID == 0 || q->FieldByName(QStringLiteral("LID")).AsInteger() == 0) {
            row.LocationName = QStringLiteral(" <None>");
        } else {
            row.LocationName = q->FieldByName(QStringLiteral("LocationName")).AsString();
            row.DepartmentID = q->FieldByName(QStringLiteral("DID")).AsInteger();
            if (row.DepartmentID == 0) {
                row.DepartmentName = row.OrganisationName = QStringLiteral(" <None>");
            } else {
                row.DepartmentName = q->FieldByName(QStringLiteral("DepartmentName")).AsString();
                row.OrganisationID = q->FieldByName(QStringLiteral("OID")).AsInteger();
                row.OrganisationName = row.OrganisationID ? q->FieldByName(QStringLiteral("OrganisationName")).AsString()
                                                          : QStringLiteral(" <None>");
            }
        }
        if (row.LocationID != 0 && organisationFilter_ != 0 && row.OrganisationID != organisationFilter_)
            continue;
        const quint32 version = quint32(q->FieldByName(QStringLiteral("Version")).AsInteger());
        const quint32 ramVersion = quint32(q->FieldByName(QStringLiteral("RAMVersion")).AsInteger());
        TillStruct words{};
        words.Type = quint8(row.TerminalType);
        words.Version = quint16(version & 0xFFFF);
        words.Revision = quint16(version >> 16);
        words.RamVersion = quint16(ramVersion & 0xFFFF);
        words.RamVersionHigh = quint16(ramVersion >> 16);
        const QString ramFile = q->FieldByName(QStringLiteral("RAMFile")).AsString();
        WriteField(words.CodeFile, ramFile.left(254));
        row.VersionText = FormatFirmwareVersion(words.Version, words.Revision);
        if (TillNeedsCodeUpgrade(words)) {
            UpdateData m = row;
            m.CodeVersionText = FormatFirmwareVersion(words.RamVersion, words.RamVersionHigh);
            m.CodeFile = ramFile + QStringLiteral(" {") + FormatFirmwareVersion(words.RamVersionHigh, words.Revision) +
                         QLatin1Char('}');
            CodeMismatchRows.push_back(m);
        }
        row.SnoopOn = q->FieldByName(QStringLiteral("Wexmoor")).AsString() == QLatin1String("Y");
        TerminalRows.push_back(row);
        if (row.TerminalType == 9 || row.TerminalType == 252 || row.TerminalType == 255)
            continue;
        if (row.OnlineState != 0)
            PeripheralRows.push_back(row);
        if (row.TerminalType == 7 || row.TerminalType == 17)
            continue;
        UpdateData c = row;
        c.CodeFileExt = CodeFileExtension(row.TerminalType);
        c.CodeFile = ramFile;
        CodeUpgradeRows.push_back(c);
    }
}

void TfrmUpdate::FillUpdateRow(const TillStruct* record)
{
    if (!record || record->Number <= 10)
        return;
    for (const UpdateData& r : TerminalRows)
        if (r.TerminalID == record->Number)
            return;
    UpdateData row;
    row.TerminalID = record->Number;
    row.OnlineState = 1;
    row.Name = ReadField(record->Name);
    // The record's type on every row it adds.
    row.TerminalType = record->Type;
    if (database_) {
        BoQueryPtr q = BoRun(QStringLiteral("TfrmUpdate.FillUpdateRow"),
                             BoSql{QStringLiteral("select T.Description, T.Wexmoor, T.LocationID, L.Description as LocationName,"),
                                   QStringLiteral("  D.ID as DID, D.Description as DepartmentName, O.ID as OID, O.Description as OrganisationName"),
                                   QStringLiteral("from tblTill T left join tblLocation L on L.ID = T.LocationID"),
                                   QStringLiteral("left join tblDepartment D on D.ID = L.DepartmentID"),
                                   QStringLiteral("left join tblOrganization O on O.ID = D.OrganizationID"),
                                   QStringLiteral("where T.LogicalID = ?")}
                                 .Bind(record->Number));
        if (q && q->IsSuccessful() && !q->Eof()) {
            row.LocationID = q->FieldByName(QStringLiteral("LocationID")).AsInteger();
            row.LocationName = row.LocationID ? q->FieldByName(QStringLiteral("LocationName")).AsString() : QStringLiteral(" <None>");
            row.DepartmentID = q->FieldByName(QStringLiteral("DID")).AsInteger();
            row.DepartmentName = q->FieldByName(QStringLiteral("DepartmentName")).AsString();
            row.OrganisationID = q->FieldByName(QStringLiteral("OID")).AsInteger();
            row.OrganisationName = q->FieldByName(QStringLiteral("OrganisationName")).AsString();
            row.SnoopOn = q->FieldByName(QStringLiteral("Wexmoor")).AsString() == QLatin1String("Y");
        } else {
            row.LocationName = QStringLiteral(" <None>");
        }
        if (row.LocationID != 0 && organisationFilter_ != 0 && row.OrganisationID != organisationFilter_)
            return;
    }
    TerminalRows.push_back(row);
    PeripheralRows.push_back(row);
    const int t = record->Type;
    if (t != 7 && t != 9 && t != 17 && t != 252 && t != 255) {
        UpdateData c = row;
        c.CodeFileExt = CodeFileExtension(t);
        CodeUpgradeRows.push_back(c);
    }
    RefreshGrids();
}

void TfrmUpdate::BuildTillOnlineList()
{
    std::vector<qint32> elsewhere;
    if (database_) {
        BoQueryPtr q = BoRun(QStringLiteral("TfrmUpdate.Online"),
                             BoSql{QStringLiteral("select distinct TillLogicalID from tblTillOnline order by TillLogicalID")});
        if (q && q->IsSuccessful())
            for (q->First(); !q->Eof(); q->Next())
                elsewhere.push_back(q->Field(0).AsInteger());
    }
    for (auto* rows : {&TerminalRows, &PeripheralRows, &CodeUpgradeRows})
        for (UpdateData& r : *rows)
            r.OnlineState = OnLine(quint16(r.TerminalID)) ? 1
                            : std::binary_search(elsewhere.begin(), elsewhere.end(), r.TerminalID) ? 2
                                                                                                   : 0;
    RefreshGrids();
}

std::vector<UpdateData>& TfrmUpdate::RowsOf(QTableWidget* grid)
{
    if (grid == ggTill)
        return TerminalRows;
    if (grid == ggAllOstrelTills)
        return CodeUpgradeRows;
    if (grid == ggFM)
        return CodeMismatchRows;
    if (grid == ggBoot)
        return BootRows;
    return PeripheralRows;
}

namespace {

// Where each grid keeps its layout (under kLayoutRoot) and its selected rows.
struct TGridPlace {
    QTableWidget* Grid;
    const char* Layout;
    const char* Selection; // none for the boot grid
};

std::vector<TGridPlace> GridPlaces(const TfrmUpdate& f)
{
    return {{f.ggFM, "ggFM", "Forms\\frmUpdate\\ggFirmwareMismatch"},
            {f.ggHypercomm, "ggHypercomm", "Forms\\frmUpdate\\ggHypercomms"},
            {f.ggAllOstrelTills, "ggAllOstrelTill", "Forms\\frmUpdate\\ggAllOstrelTills"},
            {f.ggTill, "ggTill", "Forms\\frmUpdate\\ggTill"},
            {f.ggBoot, "ggBoot", nullptr}};
}

QString LayoutKey(const TGridPlace& p)
{
    return kLayoutRoot + QLatin1String(p.Layout) + QLatin1Char('\\');
}

QStringList ColumnNames(const QTableWidget* grid)
{
    return grid->property("columnNames").toStringList();
}

TRowIdOf TerminalIdOf(const std::vector<UpdateData>& rows)
{
    return [&rows](int row) { return row >= 0 && row < int(rows.size()) ? rows[size_t(row)].TerminalID : 0; };
}

} // namespace

void TfrmUpdate::LoadLayouts()
{
    for (const TGridPlace& p : GridPlaces(*this)) {
        if (!p.Selection)
            continue; // the boot grid's comes with its first load
        LoadViewLayout(p.Grid, ColumnNames(p.Grid), LayoutKey(p));
        const std::vector<UpdateData>& rows = RowsOf(p.Grid);
        p.Grid->clearSelection();
        RestoreSelectedRows(p.Grid, int(rows.size()), TerminalIdOf(rows), QLatin1String(p.Selection), RegistryHive::User);
    }
}

void TfrmUpdate::SaveLayouts()
{
    for (const TGridPlace& p : GridPlaces(*this)) {
        if (p.Grid == ggBoot && !bootLayout_)
            continue;
        SaveViewLayout(p.Grid, ColumnNames(p.Grid), LayoutKey(p));
        if (p.Selection)
            SaveSelectedRows(p.Grid, TerminalIdOf(RowsOf(p.Grid)), QLatin1String(p.Selection), RegistryHive::User);
    }
}

static QTableWidgetItem* Cell(const QString& text)
{
    return new QTableWidgetItem(text);
}

void TfrmUpdate::FillGrid(QTableWidget* grid)
{
    const std::vector<int> selected = SelectedRows(grid);
    const bool was = refreshing_;
    refreshing_ = true;
    const std::vector<UpdateData>& rows = RowsOf(grid);
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const UpdateData& r = rows[size_t(i)];
        const QString online = r.OnlineState ? QStringLiteral("Online") : QStringLiteral("Offline");
        QStringList cells;
        if (grid == ggTill)
            cells = {online, QString::number(r.TerminalID), r.Name, TerminalTypeName(r.TerminalType), r.LocationName,
                     r.KeypadName, UpdatesText(r.UpdateKinds), r.DepartmentName, r.OrganisationName, QString()};
        else if (grid == ggAllOstrelTills)
            cells = {online, QString::number(r.TerminalID), r.Name, r.LocationName, r.ResetMark, r.UpgradeMark,
                     r.VersionText, r.CodeFile, r.DepartmentName, r.OrganisationName, TerminalTypeName(r.TerminalType),
                     r.CodeFileExt};
        else if (grid == ggFM)
            cells = {r.MismatchMark, online, QString::number(r.TerminalID), r.Name, r.VersionText, r.CodeVersionText,
                     r.LocationName, r.DepartmentName, r.OrganisationName};
        else if (grid == ggBoot)
            cells = {r.BootTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                     r.BootTerminal ? ReadField(r.BootTerminal->Name) : QStringLiteral("Unknown"), r.ClerkName,
                     QString::number(r.LastSaleID), r.ResetType ? QStringLiteral("Backoffice") : QStringLiteral("Terminal")};
        else
            cells = {online, QString::number(r.TerminalID), r.Name, r.LocationName, r.DepartmentName, r.OrganisationName};
        for (int c = 0; c < int(cells.size()); ++c)
            grid->setItem(i, c, Cell(cells[c]));
        if (grid == ggTill) {
            auto* snoop = new QTableWidgetItem;
            snoop->setFlags((snoop->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            snoop->setCheckState(r.SnoopOn ? Qt::Checked : Qt::Unchecked);
            grid->setItem(i, tcSnoop, snoop);
        }
    }
    for (int row : selected)
        if (row < grid->rowCount())
            SetRowSelected(grid, row, true);
    refreshing_ = was;
}

void TfrmUpdate::RefreshGrids()
{
    for (QTableWidget* g : {ggTill, ggAllOstrelTills, ggFM, ggHypercomm})
        FillGrid(g);
    // Column visibility by data mode.
    const bool showOrg = database_ && SiteType() <= 1;
    ggTill->setColumnHidden(tcDepartment, !database_);
    ggTill->setColumnHidden(tcOrganisation, !showOrg);
    ggAllOstrelTills->setColumnHidden(ccDepartment, true);
    ggAllOstrelTills->setColumnHidden(ccOrganisation, !showOrg);
    ggFM->setColumnHidden(fmDepartment, true);
    ggFM->setColumnHidden(fmOrganisation, !showOrg);
    ggHypercomm->setColumnHidden(pcDepartment, true);
    ggHypercomm->setColumnHidden(pcOrganisation, !showOrg);
}

std::vector<int> TfrmUpdate::SelectedRows(QTableWidget* grid)
{
    std::vector<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TfrmUpdate::SetRowSelected(QTableWidget* grid, int row, bool on)
{
    const QModelIndex index = grid->model()->index(row, 0);
    grid->selectionModel()->select(index, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                              QItemSelectionModel::Rows);
}

void TfrmUpdate::SelectRows(QTableWidget* grid, int which, bool select)
{
    const std::vector<UpdateData>& rows = RowsOf(grid);
    for (int i = 0; i < int(rows.size()); ++i) {
        const bool online = rows[size_t(i)].OnlineState > 0;
        if (which == 0 || (which == 1 && online) || (which == 2 && !online))
            SetRowSelected(grid, i, select);
    }
}

void TfrmUpdate::pgeManagerChange()
{
    if (pgeManager->currentIndex() == pgBoot)
        PrepareBootPage();
    else if (pgeManager->currentIndex() == pgPeripheral)
        PreparePeripheralPage();
}

// ---- Data updates ----

QString TfrmUpdate::UpdatesText(qint32 kinds) const
{
    if (kinds == 0)
        return QStringLiteral(" <None>");
    QStringList parts;
    auto caption = [this](int k) { return kinds_[size_t(k)]->text(); };
    if (kinds & 1) {
        if (kinds & (1 << kPriority))
            parts << caption(kPriority);
        parts << caption(kFull);
        for (int k : {kPending, kCalibration, kDequeue})
            if (kinds & (1 << k))
                parts << caption(k);
    } else {
        for (int k = 1; k < kKindCount; ++k)
            if (kinds & (1 << k))
                parts << caption(k);
    }
    return parts.join(QStringLiteral(", "));
}

void TfrmUpdate::ggTillSelectedCountChange()
{
    const std::vector<int> selected = SelectedRows(ggTill);
    bool touch = false;
    for (int k = 0; k < kKindCount; ++k) {
        QCheckBox* box = kinds_[size_t(k)];
        const QSignalBlocker block(box);
        box->setTristate(false);
        if (selected.empty()) {
            box->setCheckState(Qt::Unchecked);
            continue;
        }
        int on = 0;
        for (int row : selected)
            if (TerminalRows[size_t(row)].UpdateKinds & (1 << k))
                ++on;
        if (on != 0 && on != int(selected.size())) {
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
        } else {
            box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    for (int row : selected)
        if (IsTouchKeypadType(TerminalRows[size_t(row)].TerminalType))
            touch = true;
    kinds_[kCalibration]->setVisible(touch);
    kinds_[kPriority]->setVisible(database_);
    chk_ClearCache->setVisible(database_);
    kinds_[kSuiteNames]->setVisible(database_);
    EnableKindBoxes();
}

void TfrmUpdate::EnableKindBoxes()
{
    const bool full = kinds_[kFull]->checkState() == Qt::Checked;
    for (int k = 3; k < kKindCount; ++k)
        if (k != kCalibration && k != kDequeue)
            kinds_[size_t(k)]->setEnabled(!full);
}

void TfrmUpdate::chkEnableUpdatesClick()
{
    const bool on = chkEnableUpdates->isChecked();
    for (QCheckBox* box : {chk_SU_PLU, chk_SU_Keypad, chk_SU_Member, chk_SU_Other}) {
        box->setChecked(on);
        box->setEnabled(on);
    }
}

void TfrmUpdate::chk_FullClick(QCheckBox* sender)
{
    // A click ends the third state: the box says the same for every selected row.
    if (sender->isTristate()) {
        sender->setTristate(false);
        if (sender->checkState() == Qt::PartiallyChecked)
            sender->setCheckState(Qt::Checked);
    }
    EnableKindBoxes();
    if (sender == kinds_[kPriority] && sender->isChecked())
        ShowMessageBox(Tr("Enabling this option will result in these updates being sent out immediately & prior to any "
                          "queued updates."),
                       Tr("Warning"), MB_OK);
    auto on = [this](int k) { return kinds_[size_t(k)]->checkState() == Qt::Checked; };
    qint32 set = 0;
    for (int k : {kPending, kDequeue, kCalibration})
        if (on(k))
            set |= 1 << k;
    if (on(kFull)) {
        set |= 1;
        if (on(kPriority))
            set |= 1 << kPriority;
    } else {
        for (int k = 2; k < kKindCount; ++k)
            if (on(k))
                set |= 1 << k;
    }
    for (int row : SelectedRows(ggTill))
        TerminalRows[size_t(row)].UpdateKinds = set;
    FillGrid(ggTill);
}

void TfrmUpdate::SetSnoop(int row, bool on)
{
    if (row < 0 || row >= int(TerminalRows.size()))
        return;
    UpdateData& r = TerminalRows[size_t(row)];
    if (r.SnoopOn != on) {
        r.SnoopOn = on;
        r.SnoopChanged = !r.SnoopChanged;
    }
}

void TfrmUpdate::Snapshot1Click()
{
    if (ShowMessageBox(Tr("Requesting a snapshot will generate heavy network traffic & may adversly affect Vemranet "
                          "performance. It is recommended that this functionality only be utilised when the site is not "
                          "trading. \r\n\r\nDo you wish to continue?"),
                       Tr("Warning"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    const std::vector<int> selected = SelectedRows(ggTill);
    if (selected.empty())
        return;
    const qint32 till = TerminalRows[size_t(selected.front())].TerminalID;
    if (!OnLine(quint16(till)))
        return;
    ISnapshotWindows* windows = Services().Get<ISnapshotWindows>();
    if (!windows || !windows->RequestSnapshot(till))
        LogActivity(QStringLiteral("No handler for the snapshot request of terminal %1").arg(till));
}

// ---- Apply ----

void TfrmUpdate::ApplyChanges()
{
    auto* window = dynamic_cast<TfrmMain*>(parentWidget());
    auto check = [window](const char* item) { return window ? window->MenuItem(QLatin1String(item)) : nullptr; };
    SystemSettingsStruct& s = SystemSettings();
    if (database_ && chk_ClearCache->isChecked()) {
        for (ListStruct* t : {Tables().Categories, Tables().Graphics, Tables().Products, Tables().Groups, Tables().Upsizes,
                              Tables().Rules, Tables().ExchangeRates})
            if (t)
                t->ChangeStamps[0] = t->ChangeStamps[1] = -1.0;
        ClearObjectCaches();
        if (auto* downloads = dynamic_cast<TDownloads*>(Services().Get<IDownloads>()))
            downloads->DropFamilies();
        else
            LogActivity(QStringLiteral("Terminal manager: no downloads to drop the stock family lists of"));
    }
    if (QAction* a = check("NoRAMUpdates1"))
        a->setChecked(!chkRAMCodeUpgrades->isChecked());
    SaveLayouts();
    RegWriteInteger(QStringLiteral("TillManagerPageIndex"), pgeManager->currentIndex(), SystemSettingsKey(),
                    RegistryHive::Machine);
    if (QAction* a = check("NoResetTills1"))
        a->setChecked(!chkPLUResets->isChecked());
    RegWriteInteger(QStringLiteral("SystemNoTillResets"), chkPLUResets->isChecked() ? 0 : 1, SystemSettingsKey(),
                    RegistryHive::Machine);
    bool writeRecord = false;
    if ((s.SalesIntake != 0) != chkSales->isChecked()) {
        s.SalesIntake = chkSales->isChecked() ? 1 : 0;
        if (QAction* a = check("Sales2"))
            a->setChecked(chkSales->isChecked());
        writeRecord = true;
    }
    if ((s.SalesDownloadPriority != 0) != chkSalePriority->isChecked()) {
        s.SalesDownloadPriority = chkSalePriority->isChecked() ? 1 : 0;
        writeRecord = true;
    }
    quint16 mask = s.UpdateSwitch;
    if (chkEnableUpdates->isChecked()) {
        if (database_) {
            mask = 255;
        } else {
            const std::pair<int, QCheckBox*> bits[] = {{2, chk_SU_PLU}, {1, chk_SU_Keypad}, {3, chk_SU_Member}, {4, chk_SU_Other}};
            for (const auto& [bit, box] : bits) {
                if (box->isChecked())
                    SetBit16(bit, mask);
                else
                    ClearBit16(bit, mask);
            }
        }
    } else {
        mask = 0;
    }
    if (mask != s.UpdateSwitch) {
        s.UpdateSwitch = mask;
        if (!writeRecord && !SaveSettingsFile())
            LogActivity(QStringLiteral("Terminal manager: the settings file could not be saved"), TLogFlags{.Show = true});
    }
    const QString updateText = txtUpdate->text();
    const quint16 exclusive = quint16(cbxExclusiveUpdate->currentData().toInt());
    if (!database_ && cbxExclusiveUpdate->currentIndex() >= 0 && exclusive != s.ExclusiveUpdateTerminal) {
        s.ExclusiveUpdateTerminal = exclusive;
        writeRecord = true;
    }
    if (database_) {
        if (ApplyDatabaseMode(updateText))
            RequestPendingTillUpdates();
    } else {
        ApplyFileMode(updateText);
    }
    FillGrid(ggAllOstrelTills);
    if (writeRecord) {
        QString error;
        if (!WriteSettingsFile(s, error)) {
            LogActivity(QStringLiteral("Terminal manager: the settings record could not be written: ") + error,
                        TLogFlags{.Show = true});
            ShowMessageBox(Tr("Error has occurred in saving a system file, check disk space"), Tr("Error"),
                           MB_OK | MB_ICONWARNING);
        }
    }
}

namespace {

// Database mode: the till-update type of each kind, in the order they are added.
constexpr std::pair<int, int> kDatabaseKinds[] = {
    {TfrmUpdate::kTime, 22},     {TfrmUpdate::kTill, 8},      {TfrmUpdate::kWristband, 39},
    {TfrmUpdate::kSuiteNames, 38}, {TfrmUpdate::kLocation, 5}, {TfrmUpdate::kKeypad, 6},
    {TfrmUpdate::kStock, 9},     {TfrmUpdate::kMember, 11},   {TfrmUpdate::kCategory, 10},
    {TfrmUpdate::kClerk, 12},    {TfrmUpdate::kSystem, 7},    {TfrmUpdate::kTax, 2},
    {TfrmUpdate::kPrompt, 3}};

// File mode: the update flag (and queued-message tag) of each kind, in the order they are set.
constexpr std::pair<int, int> kFileKinds[] = {
    {TfrmUpdate::kTill, kFlagTerminal},   {TfrmUpdate::kWristband, kFlagLevy}, {TfrmUpdate::kLocation, kFlagLocation},
    {TfrmUpdate::kKeypad, kFlagKeypad},   {TfrmUpdate::kStock, kFlagProducts}, {TfrmUpdate::kMember, kFlagMembers},
    {TfrmUpdate::kCategory, kFlagCategories}, {TfrmUpdate::kClerk, kFlagClerks}, {TfrmUpdate::kSystem, kFlagSystem},
    {TfrmUpdate::kTax, kFlagTax},         {TfrmUpdate::kPrompt, kFlagPrompts}};

bool Send(quint16 till, const KDMStruct& entry, std::initializer_list<quint8> bytes, qint32 priority)
{
    const std::vector<quint8> data(bytes);
    const TillStruct* live = ExistingTerminalRecord(till);
    return PushMsgToQueue(19, 0, 0, till, int(data.size()), data.data(), &entry, priority, live ? live->Type : 0);
}

void DropQueued(const KDMStruct& entry)
{
    if (TSendQueue* q = SendQueue())
        q->DeviceDeQueue(entry.PortNum, entry, 1);
}

void DropQueuedTag(const KDMStruct& entry, int tag)
{
    if (TSendQueue* q = SendQueue())
        q->DeviceTagDeQueue(entry.PortNum, tag, entry, 1);
}

} // namespace

bool TfrmUpdate::ApplyDatabaseMode(const QString& updateText)
{
    bool ask = false;
    // Code mismatch marks.
    for (const UpdateData& r : CodeMismatchRows)
        if (!r.MismatchMark.isEmpty()) {
            CallSetTillUpdate2(r.TerminalID, 1, QString(), false);
            ask = true;
        }
    // Requests: each selected row's own set to its own terminal.
    ITillsOnline* online = Services().Get<ITillsOnline>();
    for (int row : SelectedRows(ggTill)) {
        const UpdateData& r = TerminalRows[size_t(row)];
        const qint32 set = r.UpdateKinds;
        if (set == 0)
            continue;
        const bool priority = set & (1 << kPriority);
        const qint32 till = r.TerminalID;
        KDMStruct entry;
        const bool on = online && online->FindOnline(quint16(till), entry);
        auto has = [set](int k) { return (set & (1 << k)) != 0; };
        if (has(kPending)) {
            CallRemoveTillUpdate(till, 0);
            if (on)
                DropQueued(entry);
        }
        if (has(kDequeue) && on)
            DropQueued(entry);
        if (has(kCalibration) && on)
            Send(quint16(till), entry, {0x01, 0x03}, 0);
        if (has(kFull)) {
            CallSetTillUpdate2(till, 18, QString(), priority);
            ask = true;
            continue;
        }
        if (has(kInfo) && on)
            SendInfoRequest(quint16(till), &entry, 1);
        for (const auto& [kind, type] : kDatabaseKinds)
            if (has(kind)) {
                const bool withText = kind == kStock || kind == kMember || kind == kClerk;
                CallSetTillUpdate2(till, type, withText ? updateText : QString(), priority);
                ask = true;
            }
    }
    // Snoop changes.
    for (UpdateData& r : TerminalRows) {
        if (!r.SnoopChanged)
            continue;
        r.SnoopChanged = false;
        BoQueryPtr q = BoRun(QStringLiteral("TfrmUpdate.Snoop"),
                             BoSql{QStringLiteral("select O.RemoteHost from tblTill T left join tblTillOnline O on O.TillLogicalID = T.LogicalID"),
                                   QStringLiteral("where T.LogicalID = ? and T.IsDeleted = ?")}
                                 .Bind(r.TerminalID)
                                 .Bind(QStringLiteral("N")));
        if (!q || !q->IsSuccessful() || q->Eof())
            continue;
        const QString host = q->Field(0).AsString();
        if (r.SnoopOn) {
            if (!host.isEmpty()) {
                if (TMirrorClients* clients = MirrorClients())
                    (new VWexmoorConnect_Thread(*clients))->Start(r.TerminalID, host, -2);
                else
                    LogActivity(QStringLiteral("No handler for the screen mirror of terminal %1").arg(r.TerminalID));
            } else {
                LogActivity(QStringLiteral("Snoop not enabled, Terminal %1 not online").arg(r.TerminalID));
                r.SnoopOn = false;
            }
        } else {
            CallSetTillUpdate2(r.TerminalID, 23, QStringLiteral("0"), true);
        }
        BoRun(QStringLiteral("TfrmUpdate.SnoopSwitch"),
              BoSql{QStringLiteral("update tblTill set Wexmoor = ? where LogicalID = ?")}
                  .Bind(r.SnoopOn ? QStringLiteral("Y") : QStringLiteral("N"))
                  .Bind(r.TerminalID));
    }
    if (ApplyCodeMarksDatabase(false, true))
        ask = true;
    return ask;
}

bool TfrmUpdate::ApplyCodeMarksDatabase(bool priority, bool)
{
    bool added = false;
    const int kind = SelectedCodeKind();
    for (UpdateData& r : CodeUpgradeRows) {
        if (!r.ResetMark.isEmpty()) {
            // Once asked for, the reset is not asked for again at the next Apply.
            CallSetTillUpdate2(r.TerminalID, 14, QString(), priority);
            r.ResetMark.clear();
            added = true;
        }
        if (!r.UpgradeMark.isEmpty()) {
            quint16 low = 0, high = 0, rom = 0;
            const QString path = StripBraceSuffix(r.CodeFile);
            if (CheckCodeFile(path, kind, low, high, rom)) {
                CallTillInformationSet(r.TerminalID, {QString(), QString(), QString(), QString(), QString(), path,
                                                      QString::number(quint32(high) * 65536u + low), QString()});
                CallSetTillUpdate2(r.TerminalID, 1, QString(), priority);
                added = true;
            } else {
                LogActivity(QStringLiteral("Terminal manager: %1 is not a code file, terminal %2 not upgraded")
                                .arg(path)
                                .arg(r.TerminalID));
            }
        }
    }
    return added;
}

void TfrmUpdate::ApplyCodeMarksFile()
{
    for (const UpdateData& r : CodeMismatchRows)
        if (!r.MismatchMark.isEmpty())
            if (TillStruct* t = ExistingTerminalRecord(quint16(r.TerminalID)))
                t->Flags[kFlagCodeUpgrade] = 1;
    const int kind = SelectedCodeKind();
    for (UpdateData& r : CodeUpgradeRows) {
        TillStruct* t = ExistingTerminalRecord(quint16(r.TerminalID));
        if (!t)
            continue;
        if (!r.ResetMark.isEmpty()) {
            t->Flags[kFlagCodeReset] = 1;
            t->RamVersion = 0;
            t->RamVersionHigh = 0;
            r.ResetMark.clear();
        }
        if (!r.UpgradeMark.isEmpty()) {
            quint16 low = 0, high = 0, rom = 0;
            const QString path = StripBraceSuffix(r.CodeFile);
            if (CheckCodeFile(path, kind, low, high, rom)) {
                t->Flags[kFlagCodeUpgrade] = 1;
                std::memset(t->CodeFile, 0, sizeof t->CodeFile);
                WriteField(t->CodeFile, path.left(254));
                t->RamVersion = low;
                t->RamVersionHigh = high;
            }
            r.UpgradeMark.clear();
        }
    }
}

void TfrmUpdate::ApplyFileMode(const QString&)
{
    ApplyCodeMarksFile();
    ITillsOnline* online = Services().Get<ITillsOnline>();
    for (UpdateData& r : TerminalRows) {
        TillStruct* t = ExistingTerminalRecord(quint16(r.TerminalID));
        if (!t)
            continue;
        KDMStruct entry;
        const bool on = online && online->FindOnline(t->Number, entry);
        if (r.SnoopChanged && on) {
            if (Send(t->Number, entry, {'p', 'V', quint8(r.SnoopOn ? 0x0A : 'c')}, 1)) {
                t->Snoop = r.SnoopOn ? 1 : 0;
                if (!r.SnoopOn)
                    TovalexRemove(t->Number);
            }
            r.SnoopChanged = false;
        }
        const qint32 set = r.UpdateKinds;
        if (set == 0)
            continue;
        auto has = [set](int k) { return (set & (1 << k)) != 0; };
        if (has(kPending)) {
            ClearTillCounters(*t);
            if (on)
                DropQueued(entry);
        }
        if (has(kDequeue) && on)
            DropQueued(entry);
        if (has(kCalibration) && on)
            Send(t->Number, entry, {0x01, 0x03}, 0);
        if (has(kFull)) {
            if (on)
                DropQueued(entry);
            ResetTillPorts(*t);
            continue;
        }
        if (has(kInfo) && on)
            SendInfoRequest(t->Number, &entry, 1);
        if (has(kTime))
            std::memset(t->TimeSyncDate, 0, sizeof t->TimeSyncDate);
        for (const auto& [kind, flag] : kFileKinds) {
            if (!has(kind))
                continue;
            if (on)
                DropQueuedTag(entry, flag);
            t->Flags[flag] = 1;
            if (kind == kStock)
                SetPendingListAll(t->PendingPLUs);
            else if (kind == kMember)
                SetPendingListAll(t->PendingMembers);
            else if (kind == kClerk)
                SetPendingListAll(t->PendingClerks);
        }
        bool anyData = has(kWristband);
        for (int k = kInfo; k <= kMember; ++k)
            anyData = anyData || has(k);
        if (!anyData && on)
            DropQueued(entry);
    }
    if (Tables().Terminals && !Tables().Terminals->MemoryOnly && !Tables().Terminals->SaveToFile())
        LogActivity(QStringLiteral("Terminal manager: the terminal file could not be saved"), TLogFlags{.Show = true});
}

void TfrmUpdate::cmbApplyClick()
{
    ApplyChanges();
    for (QCheckBox* box : kinds_) {
        const QSignalBlocker block(box);
        box->setTristate(false);
        box->setChecked(false);
    }
    chk_ClearCache->setChecked(false);
    chkVRAMReset->setChecked(false);
    chkVRAMUpgrade->setChecked(false);
    for (UpdateData& r : CodeMismatchRows)
        r.MismatchMark.clear();
    for (UpdateData& r : CodeUpgradeRows)
        r.UpgradeMark.clear();
    EnableKindBoxes();
    FillGrid(ggFM);
    FillGrid(ggAllOstrelTills);
}

// ---- Code upgrades ----

int TfrmUpdate::SelectedCodeKind()
{
    filter_ = QStringLiteral("RAM Code Files|*.bin");
    const std::vector<int> selected = SelectedRows(ggAllOstrelTills);
    if (selected.empty())
        return 12;
    auto kindOf = [this](int row) { return CodeKindOfType(CodeUpgradeRows[size_t(row)].TerminalType); };
    const int kind = kindOf(selected.front());
    filter_ = kind == 15 ? QStringLiteral("CAB Files|*.cab")
              : kind == 1 ? QStringLiteral("RAM Code Files|*.com")
                          : QStringLiteral("RAM Code Files|*.bin");
    const bool was = refreshing_;
    refreshing_ = true;
    for (int row : selected)
        if (kindOf(row) != kind)
            SetRowSelected(ggAllOstrelTills, row, false);
    refreshing_ = was;
    return kind;
}

void TfrmUpdate::UpdateUpgradeControls()
{
    if (!chkRAMCodeUpgrades->isChecked()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Panel5, ggAllOstrelTills, ggFM, btnUpgrade})
            w->setEnabled(false);
        return;
    }
    chkVRAMReset->setEnabled(!SelectedRows(ggAllOstrelTills).empty());
    chkVRAMUpgrade->setEnabled(QFileInfo(dialogFile_).isFile());
    ggAllOstrelTills->setEnabled(true);
    ggFM->setEnabled(true);
    btnUpgrade->setEnabled(!CodeMismatchRows.empty());
    Panel5->setEnabled(true);
}

void TfrmUpdate::chkRAMCodeUpgradesPropertiesChange(bool fromBox)
{
    if (fromBox && !chkRAMCodeUpgrades->isChecked() &&
        ShowMessageBox(Tr("WARNING: Disabling this feature will clear any pending upgrades.\r\n\r\nDo you wish to continue?"),
                       Tr("Confirm"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        chkRAMCodeUpgrades->setChecked(true);
        return;
    }
    btnUpgrade->setEnabled(chkRAMCodeUpgrades->isChecked());
    UpdateUpgradeControls();
    if (!chkVRAMUpgrade->isEnabled())
        chkVRAMUpgrade->setChecked(false);
    if (!chkRAMCodeUpgrades->isChecked()) {
        for (UpdateData& r : CodeUpgradeRows)
            r.ResetMark.clear(), r.UpgradeMark.clear();
        for (UpdateData& r : CodeMismatchRows)
            r.MismatchMark.clear();
        FillGrid(ggAllOstrelTills);
        FillGrid(ggFM);
    }
}

void TfrmUpdate::ggAllOstrelTillsSelectedCountChange()
{
    const int kind = SelectedCodeKind();
    const std::vector<int> selected = SelectedRows(ggAllOstrelTills);
    chkVRAMReset->setEnabled(!selected.empty());
    auto state = [&](auto member) {
        int on = 0;
        for (int row : selected)
            if (!(CodeUpgradeRows[size_t(row)].*member).isEmpty())
                ++on;
        return on == 0 ? Qt::Unchecked : on == int(selected.size()) ? Qt::Checked : Qt::PartiallyChecked;
    };
    QString common;
    for (size_t i = 0; i < selected.size(); ++i) {
        const QString& f = CodeUpgradeRows[size_t(selected[i])].CodeFile;
        if (i == 0)
            common = f;
        else if (f != common)
            common.clear();
    }
    const bool was = refreshing_;
    refreshing_ = true;
    for (auto [box, member] : {std::pair{chkVRAMReset, &UpdateData::ResetMark}, std::pair{chkVRAMUpgrade, &UpdateData::UpgradeMark}}) {
        const Qt::CheckState s = selected.empty() ? Qt::Unchecked : state(member);
        box->setTristate(s == Qt::PartiallyChecked);
        box->setCheckState(s);
    }
    const QString path = StripBraceSuffix(common);
    quint16 low = 0, high = 0, rom = 0;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        chkVRAMUpgrade->setEnabled(true);
        if (CheckCodeFile(path, kind, low, high, rom)) {
            const QString text = path + QStringLiteral(" {") + FormatFirmwareVersion(low, high) + QLatin1Char('}');
            if (txtVCodeVers->findText(text) < 0)
                txtVCodeVers->addItem(text);
            txtVCodeVers->setCurrentText(text);
            dialogFile_ = path;
        } else {
            txtVCodeVers->setCurrentText(QString());
            dialogFile_.clear();
        }
    } else {
        chkVRAMUpgrade->setEnabled(false);
        txtVCodeVers->setCurrentText(QString());
        dialogFile_.clear();
    }
    refreshing_ = was;
}

bool TfrmUpdate::ChooseCodeFile(const QString& path)
{
    const int kind = SelectedCodeKind();
    quint16 low = 0, high = 0, rom = 0;
    if (!CheckCodeFile(path, kind, low, high, rom)) {
        ShowMessageBox(Tr("Error: The file selected is not a valid Corlund firmware file."), Tr("Error"),
                       MB_OK | MB_ICONERROR);
        dialogFile_.clear();
        return false;
    }
    const QString text = path + QStringLiteral(" {") + FormatFirmwareVersion(low, high) + QLatin1Char('}');
    if (txtVCodeVers->findText(text) < 0)
        txtVCodeVers->addItem(text);
    txtVCodeVers->setCurrentText(text);
    txtVCodeVersPropertiesChange();
    return true;
}

void TfrmUpdate::txtVCodeVersPropertiesChange()
{
    dialogFile_ = StripBraceSuffix(txtVCodeVers->currentText());
    for (int row : SelectedRows(ggAllOstrelTills))
        CodeUpgradeRows[size_t(row)].CodeFile = txtVCodeVers->currentText();
    FillGrid(ggAllOstrelTills);
    UpdateUpgradeControls();
}

int TfrmUpdate::ConfirmUpgrade(bool rom)
{
    const char* text =
        rom ? "WARNING: selecting to upgrade the ROM code will reset all data in these terminals and may cause unforseen "
              "problems. \r\nDO NOT select this option if the the terminals are currently in use or you are not confident "
              "to use this feature.\r\n If this update fails the terminal(s) will no longer OPERATE, ensure that power is "
              "maintained to units until the process is complete."
            : "WARNING: selecting to upgrade the firmware will reset all data in these terminals and may cause unforseen "
              "problems. \r\nDO NOT select this option if the the terminals are currently in use or you are not confident "
              "to use this feature";
    return ShowMessageBox(Tr(text), Tr("Warning"), MB_YESNO | MB_ICONWARNING);
}

void TfrmUpdate::chkVRAMUpgradeClick(bool fromBox)
{
    const int kind = SelectedCodeKind();
    if (chkVRAMUpgrade->isTristate()) {
        chkVRAMUpgrade->setTristate(false);
        if (chkVRAMUpgrade->checkState() == Qt::PartiallyChecked)
            chkVRAMUpgrade->setChecked(true);
    }
    if (fromBox && chkVRAMUpgrade->isChecked()) {
        quint16 low = 0, high = 0, rom = 0;
        const bool ok = CheckCodeFile(dialogFile_, kind, low, high, rom);
        if (!ok || ConfirmUpgrade(rom == 1) != IDYES)
            chkVRAMUpgrade->setChecked(false);
    }
    for (int row : SelectedRows(ggAllOstrelTills))
        CodeUpgradeRows[size_t(row)].UpgradeMark = chkVRAMUpgrade->isChecked() ? QStringLiteral("*") : QString();
    FillGrid(ggAllOstrelTills);
}

void TfrmUpdate::chkVRAMResetClick(bool fromBox)
{
    if (chkVRAMReset->isTristate()) {
        chkVRAMReset->setTristate(false);
        if (chkVRAMReset->checkState() == Qt::PartiallyChecked)
            chkVRAMReset->setChecked(true);
    }
    if (fromBox && chkVRAMReset->isChecked() &&
        ShowMessageBox(Tr("Are you sure you wish to Reset the RAM in the selected terminal(s)\n\r\n\rResetting the "
                          "terminal(s) may cause data loss ?"),
                       Tr("Warning"), MB_YESNO | MB_ICONWARNING) != IDYES)
        chkVRAMReset->setChecked(false);
    for (int row : SelectedRows(ggAllOstrelTills))
        CodeUpgradeRows[size_t(row)].ResetMark = chkVRAMReset->isChecked() ? QStringLiteral("*") : QString();
    FillGrid(ggAllOstrelTills);
}

void TfrmUpdate::btnUpgradeClick()
{
    if (ConfirmUpgrade(false) != IDYES)
        return;
    for (int row : SelectedRows(ggFM))
        if (CodeMismatchRows[size_t(row)].MismatchMark.isEmpty())
            CodeMismatchRows[size_t(row)].MismatchMark = QStringLiteral("*");
    FillGrid(ggFM);
}

// ---- Cold-boot log ----

void TfrmUpdate::PrepareBootPage()
{
    const bool was = refreshing_;
    refreshing_ = true;
    if (dedBootDate->date() == dedBootDate->minimumDate())
        dedBootDate->setDate(QDate::currentDate());
    if (cbxBootTill->count() == 0) {
        cbxBootTill->addItem(QStringLiteral(" <All>"), 0);
        if (Tables().Terminals)
            for (quint32 cursor = 0; const char* r = Tables().Terminals->GetNextPtr(cursor);) {
                const auto* t = reinterpret_cast<const TillStruct*>(r);
                if (t->Number == 0)
                    break;
                cbxBootTill->addItem(ReadField(t->Name), t->Number);
            }
    }
    if (cbxBootClerk->count() == 0) {
        cbxBootClerk->addItem(QStringLiteral(" <All>"), -1);
        cbxBootClerk->addItem(QStringLiteral(" <None>"), 0);
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
        if (db.isOpen()) {
            // Read only: a list fill changes no clerk row.
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select ID, Name from Clerks where ID <> 0 order by ID")))
                while (q.next())
                    cbxBootClerk->addItem(q.value(1).toString(), q.value(0).toInt());
        }
    }
    const int till = RegReadInteger(QStringLiteral("BootTill"), SystemSettingsKey(), RegistryHive::Machine, 0);
    const int clerk = RegReadInteger(QStringLiteral("BootClerk"), SystemSettingsKey(), RegistryHive::Machine, 0);
    const int tillAt = cbxBootTill->findData(till);
    cbxBootTill->setCurrentIndex(tillAt < 0 ? 0 : tillAt);
    const int clerkAt = cbxBootClerk->findData(clerk);
    cbxBootClerk->setCurrentIndex(clerkAt < 0 ? 0 : clerkAt);
    refreshing_ = was;
    LoadBootLog();
}

void TfrmUpdate::LoadBootLog()
{
    BootRows.clear();
    const QDate day = dedBootDate->date();
    if (day.isValid() && day != dedBootDate->minimumDate()) {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
        const int till = cbxBootTill->currentData().toInt();
        const int clerk = cbxBootClerk->currentData().toInt();
        if (db.isOpen()) {
            QString sql = QStringLiteral("select TillID, DateTime, LastClerkID, LastSaleID, Version, ResetType from tblBootLog "
                                         "where DateTime >= ? and DateTime < ?");
            if (till != 0)
                sql += QStringLiteral(" and TillID = ?");
            if (clerk >= 0)
                sql += QStringLiteral(" and LastClerkID = ?");
            sql += QStringLiteral(" order by DateTime");
            QSqlQuery q(db);
            q.prepare(sql);
            q.addBindValue(StoreDateTime(QDateTime(day, QTime(0, 0))));
            q.addBindValue(StoreDateTime(QDateTime(day.addDays(1), QTime(0, 0))));
            if (till != 0)
                q.addBindValue(till);
            if (clerk >= 0)
                q.addBindValue(clerk);
            if (!q.exec()) {
                LogActivity(QStringLiteral("Terminal manager: the boot log could not be read: ") + q.lastError().text());
            } else {
                QSqlQuery names(db);
                names.prepare(QStringLiteral("select Name from Clerks where ID = ?"));
                while (q.next()) {
                    UpdateData r;
                    r.TerminalID = q.value(0).toInt();
                    r.BootTime = StoreDateTimeValue(q.value(1));
                    r.LastClerkID = q.value(2).toInt();
                    r.LastSaleID = q.value(3).toInt();
                    r.VersionText = q.value(4).toString();
                    r.ResetType = q.value(5).toInt();
                    names.addBindValue(r.LastClerkID);
                    r.ClerkName = names.exec() && names.next() ? names.value(0).toString() : QStringLiteral("Unknown");
                    r.BootTerminal = ExistingTerminalRecord(quint16(r.TerminalID));
                    BootRows.push_back(r);
                }
            }
        }
    }
    FillGrid(ggBoot);
    if (!bootLayout_) {
        bootLayout_ = true;
        LoadViewLayout(ggBoot, ColumnNames(ggBoot), kLayoutRoot + QStringLiteral("ggBoot\\"));
    }
}

} // namespace bv
