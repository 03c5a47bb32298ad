// "Member Data" and "Dozurido Data": the outside programs that answer member look-ups and
// stock requests, their settings in the settings record and the ".elt" interface table.

#include "forms/frm_outside_programs.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/module_libraries.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cstring>

namespace bv {

namespace {

const QString kInterfaceLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmOLoyalty\\ggExLyltList\\");
constexpr int kDescriptionWidth = 16;
constexpr int kInterfacePathWidth = 260;
constexpr int kStockPathWidth = 259;

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QString PickProgram(QWidget* parent, const QString& start)
{
    QFileDialog dialog(parent, QString(), start, QStringLiteral("Verification S/W (*.exe)"));
    dialog.setDefaultSuffix(QStringLiteral("exe"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
}

// The settings record written whole; a failure is shown and journaled, the values kept in memory.
void WriteSettings(const QString& form)
{
    if (SaveSettingsFile())
        return;
    LogActivity(form + QStringLiteral(": the settings file was not written; the change holds until the program ends"),
                {.Show = true});
    ShowMessageBox(Tr("Error has occurred in saving a system file, check disk space"), Tr("Error"), MB_OK | MB_ICONWARNING);
}

bool PathFits(const QString& path, int width)
{
    if (path.size() <= width)
        return true;
    ShowMessageBox(Tr("The program path is too long (at most %1 characters).").arg(width), Tr("Error"),
                   MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace

// ---- Member Data ----

TfrmOLoyalty::TfrmOLoyalty(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmOLoyalty"));
    setWindowTitle(QStringLiteral("Member Data"));
    auto* main = new QVBoxLayout(tabGeneric);
    auto* header = new QLabel(QStringLiteral("3rd party interface"), tabGeneric);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    main->addWidget(header);
    ggExLylt = new TcxGrid(tabGeneric);
    ggExLylt->setObjectName(QStringLiteral("ggExLylt"));
    main->addWidget(ggExLylt, 1);
    auto* buttons = new QHBoxLayout;
    JvXPButton3 = new QPushButton(QStringLiteral("Add"), tabGeneric);
    JvXPButton3->setObjectName(QStringLiteral("JvXPButton3"));
    JvXPButton1 = new QPushButton(QStringLiteral("Delete"), tabGeneric);
    JvXPButton1->setObjectName(QStringLiteral("JvXPButton1"));
    for (QPushButton* b : {JvXPButton3, JvXPButton1}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    main->addLayout(buttons);
    auto* settings = new QHBoxLayout;
    auto* form = new QFormLayout;
    txtTimeout = new QSpinBox(tabGeneric);
    txtTimeout->setObjectName(QStringLiteral("txtTimeout"));
    txtTimeout->setRange(0, INT_MAX);
    form->addRow(QStringLiteral("&Timeout (secs)"), txtTimeout);
    settings->addLayout(form);
    grpData = new TRadioGroup(QStringLiteral("Data"), tabGeneric);
    grpData->setObjectName(QStringLiteral("grpData"));
    auto* radios = new QVBoxLayout(grpData);
    dataModes = new QButtonGroup(grpData);
    for (auto [id, text] : {std::pair{0, "stored at terminal"}, std::pair{1, "retrieve from host"}}) {
        auto* b = new QRadioButton(QString::fromLatin1(text), grpData);
        dataModes->addButton(b, id);
        radios->addWidget(b);
    }
    settings->addWidget(grpData);
    settings->addStretch(1);
    main->addLayout(settings);
    main->addWidget(new QLabel(QStringLiteral("Instructions:"), tabGeneric));
    memInstructions = new QPlainTextEdit(tabGeneric);
    memInstructions->setObjectName(QStringLiteral("memInstructions"));
    memInstructions->setReadOnly(true);
    memInstructions->setMaximumHeight(110);
    memInstructions->setPlainText(QStringLiteral(
        "The program is started with two parameters: the input file \"L\" + terminal id + \".in\", written by this "
        "system (one line: the member number), and the output file \"L\" + terminal id + \".out\", written by the "
        "program (one line: for the loyalty layout the member number, the loyalty name between doubled double "
        "quotes, the member level id, the points and the redemption ratio, separated by commas). The terminal id is "
        "the device id of the requesting terminal. The program should end once it has written its answer. The "
        "redemption ratio means what the ratio of the system settings means: 1000 divided by it gives points per "
        "currency unit."));
    main->addWidget(memInstructions);
    resize(760, 520);

    // FormCreate.
    SystemSettingsStruct& s = SystemSettings();
    txtTimeout->setValue(qMax(0, s.ApprovalDelay));
    if (s.DataMode != 0) {
        grpData->hide();
        s.MemberDataMode = 1;
    }
    if (QAbstractButton* b = dataModes->button(s.MemberDataMode != 0 ? 1 : 0))
        b->setChecked(true);
    const ListStruct* live = Tables().MemberRanges;
    interfaces_ = live ? new ListStruct(*live) : new ListStruct(255, sizeof(MemberRangeStruct), 0, true);
    BuildInterfaceRows();
    FillModeChoices();

    grid_ = std::make_unique<TDevExQuantumGridDirector>(ggExLylt, false);
    grid_->AddField(QStringLiteral("ggExLylt_Description"), QStringLiteral("Description"), 130)->Editable = true;
    grid_->AddFieldInteger(QStringLiteral("ggExLylt_Start"), QStringLiteral("Start Range"), 90)->Editable = true;
    grid_->AddFieldInteger(QStringLiteral("ggExLylt_End"), QStringLiteral("End Range"), 90)->Editable = true;
    QStringList modes;
    for (int i = 0; i < modes_.Count(); ++i)
        modes << modes_[i].Text;
    grid_->AddFieldCombo(QStringLiteral("ggExLylt_Mode"), QStringLiteral("Mode"), 220, {}, modes, true)->Editable = true;
    grid_->AddFieldButtonEdit(QStringLiteral("ggExLylt_Path"), QString(), 220, {},
                              [this](QObject*, int) { ggExLylt_PathPropertiesButtonClick(); })
        ->Editable = true;
    grid_->SetOptionFooter(false);
    grid_->SetOptionMultiSelect(false);
    grid_->AssignDataSource([this](int row, int column) { return GetInterfaceCell(row, grid_->FieldNameByIndex(column)); },
                            [this] { return int(rows_.size()); });
    grid_->AssignDataUpdate([this](int row, int column, const QVariant& value) {
        SetInterfaceCell(row, grid_->FieldNameByIndex(column), value);
    });
    grid_->RefreshGrid();
    grid_->LoadFromRegistry(kInterfaceLayout);

    connect(JvXPButton3, &QPushButton::clicked, this, [this] { JvXPButton3Click(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] { cmbOKClick(); });
    cmbApply->hide();
    Loaded();
}

TfrmOLoyalty::~TfrmOLoyalty()
{
    if (grid_)
        grid_->SaveToRegistry(kInterfaceLayout);
    grid_.reset();
    delete interfaces_;
}

void TfrmOLoyalty::FillModeChoices()
{
    modes_.Clear();
    AddStringsItem(modes_, QStringLiteral("Loyalty: Member ID, Member Name, Member level, Points, Redemption ratio"), 0, 0, 0);
    AddStringsItem(modes_, QStringLiteral("Account: Member ID, Member Name, Balance, Limit"), 2, 0, 0);
    AddStringsItem(modes_,
                   QStringLiteral("Member: Member ID, Member Name, Member level, Points, Redemption ratio, Balance, Limit"),
                   1, 0, 0);
    AddStringsItem(modes_,
                   QStringLiteral("Member: Member ID, Member Name, Member level, Points, Redemption ratio, Balance, "
                                  "Limit, Promo PLU, Promo quantity, Promo value"),
                   3, 0, 0);
}

void TfrmOLoyalty::BuildInterfaceRows()
{
    rows_.clear();
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, interfaces_);)
        rows_.push_back(reinterpret_cast<const MemberRangeStruct*>(r)->ID);
}

QVariant TfrmOLoyalty::GetInterfaceCell(int row, const QString& column) const
{
    if (row < 0 || row >= int(rows_.size()))
        return {};
    const auto* r = reinterpret_cast<const MemberRangeStruct*>(GetListRecord(rows_[std::size_t(row)], interfaces_));
    if (!r)
        return {};
    if (column == QLatin1String("ggExLylt_Description"))
        return ReadField(r->Description);
    if (column == QLatin1String("ggExLylt_Mode")) {
        if (modes_.Count() == 0)
            return QString();
        const int at = FindStringsItemSafe(modes_, r->Mode);
        return at >= 0 && at < modes_.Count() ? modes_[at].Text : QString();
    }
    if (column == QLatin1String("ggExLylt_Start"))
        return qlonglong(r->RangeStart);
    if (column == QLatin1String("ggExLylt_End"))
        return qlonglong(r->RangeEnd);
    if (column == QLatin1String("ggExLylt_Path"))
        return ReadField(r->Program);
    return {};
}

void TfrmOLoyalty::SetInterfaceCell(int row, const QString& column, const QVariant& value)
{
    if (row < 0 || row >= int(rows_.size()))
        return;
    auto* r = reinterpret_cast<MemberRangeStruct*>(GetListRecord(rows_[std::size_t(row)], interfaces_));
    if (!r)
        return;
    if (column == QLatin1String("ggExLylt_Mode")) {
        const qint32 mode = GetStringsItemId(modes_, value.toString());
        if (mode != r->Mode) {
            r->Mode = quint16(mode);
            r->Changed = 1;
        }
    } else if (column == QLatin1String("ggExLylt_Start") || column == QLatin1String("ggExLylt_End")) {
        bool number = false;
        const qulonglong v = value.toString().trimmed().toULongLong(&number);
        if (!number || v > 0xFFFFFFFFULL)
            return;
        quint32& field = column == QLatin1String("ggExLylt_Start") ? r->RangeStart : r->RangeEnd;
        if (field != quint32(v)) {
            field = quint32(v);
            r->Changed = 1;
        }
    } else if (column == QLatin1String("ggExLylt_Description")) {
        const QString text = value.toString().left(kDescriptionWidth);
        if (text != ReadField(r->Description)) {
            WriteField(r->Description, text);
            r->Changed = 1;
        }
    } else if (column == QLatin1String("ggExLylt_Path")) {
        // A cut path would name another program: too long is refused.
        const QString path = value.toString();
        if (path == ReadField(r->Program) || !PathFits(path, kInterfacePathWidth))
            return;
        WriteField(r->Program, path);
        r->Changed = 1;
    }
}

void TfrmOLoyalty::FocusRow(int row)
{
    grid_->RefreshGrid();
    if (row >= 0 && row < int(rows_.size()))
        FocusGridCell(*grid_, row, true);
}

void TfrmOLoyalty::JvXPButton3Click()
{
    MemberRangeStruct record;
    InitNewInterfaceRecord(record, interfaces_);
    if (record.ID == 0 || record.ID > 254)
        return;
    interfaces_->PutRecord(record.ID, &record);
    rows_.push_back(record.ID);
    FocusRow(int(rows_.size()) - 1);
}

void TfrmOLoyalty::JvXPButton1Click()
{
    const int row = grid_->SelectedIndex();
    if (row < 0 || row >= int(rows_.size()))
        return;
    if (auto* r = reinterpret_cast<MemberRangeStruct*>(GetListRecord(rows_[std::size_t(row)], interfaces_))) {
        r->ID = 0;
        r->Changed = 1;
    }
    rows_.erase(rows_.begin() + row);
    FocusRow(std::min(row, int(rows_.size()) - 1));
}

void TfrmOLoyalty::ggExLylt_PathPropertiesButtonClick()
{
    const int row = grid_->SelectedIndex();
    if (row < 0 || row >= int(rows_.size()))
        return;
    const QString current = GetInterfaceCell(row, QStringLiteral("ggExLylt_Path")).toString();
    const QString chosen = ChooseProgram ? ChooseProgram(current) : PickProgram(this, current);
    if (chosen.isEmpty())
        return;
    SetInterfaceCell(row, QStringLiteral("ggExLylt_Path"), chosen);
    grid_->RefreshGrid();
}

void TfrmOLoyalty::cmbOKClick()
{
    SystemSettingsStruct& s = SystemSettings();
    bool systemUpdate = false, locationUpdate = false, memberUpdate = false;
    if (txtTimeout->value() != s.ApprovalDelay) {
        s.ApprovalDelay = txtTimeout->value();
        systemUpdate = true;
    }
    const quint8 mode = dataModes->checkedId() == 1 ? 1 : 0;
    if (mode != s.MemberDataMode) {
        s.MemberDataMode = mode;
        locationUpdate = true;
        memberUpdate = mode == 0;
    }
    WriteSettings(QStringLiteral("Member Data"));
    MasterTables& live = Tables();
    const bool database = IsDatabaseMode();
    if (locationUpdate) {
        if (database)
            CallSetTillUpdate(0, 5, QString());
        else
            FlagTillsForLocationUpdate(0, live.Terminals);
    }
    if (systemUpdate) {
        if (database)
            CallSetTillUpdate(0, 7, QString());
        else
            FlagTillsForSystemUpdate(live.Terminals);
    }
    if (memberUpdate) {
        if (database)
            CallSetTillUpdate(0, 11, QString());
        else
            FlagTillsForAllMembers(live.Terminals);
    }
    if (!database && live.Terminals && (locationUpdate || systemUpdate || memberUpdate) && !live.Terminals->SaveToFile())
        LogActivity(QStringLiteral("Member Data: not written: ") + live.Terminals->DataFile(), {.Show = true});
    if (live.MemberRanges) {
        SwapListStructs(interfaces_, live.MemberRanges);
        // Deleted interfaces leave the live table as well as its file.
        for (quint32 slot = 1; slot < live.MemberRanges->Capacity(); ++slot)
            if (const char* r = live.MemberRanges->FindRecord(slot); r && reinterpret_cast<const MemberRangeStruct*>(r)->ID == 0)
                live.MemberRanges->DeleteRecord(slot);
        if (!live.MemberRanges->SaveToFile()) {
            LogActivity(QStringLiteral("Member Data: not written: ") + live.MemberRanges->DataFile(), {.Show = true});
            ShowMessageBox(Tr("Error has occurred in saving a system file, check disk space"), Tr("Error"),
                           MB_OK | MB_ICONWARNING);
        }
    } else {
        LogActivity(QStringLiteral("Member Data: the interface table is not open, the interfaces were not stored"),
                    {.Show = true});
    }
    accept();
}

// ---- Dozurido Data ----

TfrmODozurido::TfrmODozurido(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmODozurido"));
    setWindowTitle(QStringLiteral("Dozurido Data"));
    auto* main = new QVBoxLayout(tabGeneric);
    chkSwitch = new QCheckBox(QStringLiteral("&Use third party dozurido engine"), tabGeneric);
    chkSwitch->setObjectName(QStringLiteral("chkSwitch"));
    main->addWidget(chkSwitch);
    auto* row = new QHBoxLayout;
    auto* pathLabel = new QLabel(QStringLiteral("&S/W"), tabGeneric);
    row->addWidget(pathLabel);
    txtPath = new QLineEdit(tabGeneric);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    pathLabel->setBuddy(txtPath);
    row->addWidget(txtPath, 1);
    btnLoyaltyBSW = new QPushButton(QStringLiteral("..."), tabGeneric);
    btnLoyaltyBSW->setObjectName(QStringLiteral("btnLoyaltyBSW"));
    btnLoyaltyBSW->setToolTip(QStringLiteral("Select code file"));
    btnLoyaltyBSW->setAutoDefault(false);
    btnLoyaltyBSW->setFixedWidth(30);
    row->addWidget(btnLoyaltyBSW);
    main->addLayout(row);
    main->addWidget(new QLabel(QStringLiteral("Instructions:"), tabGeneric));
    memInstructions = new QPlainTextEdit(tabGeneric);
    memInstructions->setObjectName(QStringLiteral("memInstructions"));
    memInstructions->setReadOnly(true);
    memInstructions->setPlainText(QStringLiteral(
        "The program is started with two parameters: the input file \"S\" + terminal id + \".in\", written by this "
        "system, and the output file \"S\" + terminal id + \".out\", written by the program. The terminal id is the "
        "device id of the requesting terminal; the program should end when it has finished. Both files are lines of "
        "comma-separated fields, texts between double quotes, the first field a record code.\n"
        "Requests: 6 Location list request; 5 PLU list request (LocationID, Transfer Location ID, Clerk ID); "
        "7 Delivery Database ID request (Delivery Code); 8 PLU lookup request (Request Type: 0 PLU ID, 1 PLU "
        "description, 2 PLU barcode; PLU ID, PLU description, PLU barcode, Clerk ID, Location ID); 12 Previous "
        "transaction list request; 14 Print previous transaction request (Transaction ID, Transaction type: 0 "
        "stocktake, 1 transfer, 2 delivery, 3 order); dozurido transaction request.\n"
        "Answers: 1 Location data (Location ID, Location description); 2 PLU data (PLU ID, PLU description, "
        "Quantity in base units, Price in cents, Base units per transfer unit, Base units per receiving unit, Base "
        "unit label ID, Transfer unit label ID, Receiving unit label ID); 3 Barcode data (PLU ID, Barcode); 4 Unit "
        "data (Unit ID, Unit description); 9 Delivery Database ID data (Delivery Database ID); 11 Warehouse "
        "locations (Location ID, IsWarehouse 0/1); 13 Previous transactions (Transaction ID, Year since 1900, Month, "
        "Day, Hour, Minute, Second, Mode 0 stocktake 1 transfer 2 delivery 3 order, Description)."));
    main->addWidget(memInstructions, 1);
    resize(620, 420);

    const SystemSettingsStruct& s = SystemSettings();
    const QString path = ReadField(s.OutsideStockProgram);
    txtPath->setText(path.isEmpty() ? QStringLiteral("None") : path);
    chkSwitch->setChecked(s.OutsideStockSwitch != 0);

    connect(btnLoyaltyBSW, &QPushButton::clicked, this, [this] { btnLoyaltyBSWClick(); });
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] { cmbOKClick(); });
    cmbApply->hide();
    Loaded();
}

void TfrmODozurido::btnLoyaltyBSWClick()
{
    const QString chosen = ChooseProgram ? ChooseProgram(txtPath->text()) : PickProgram(this, txtPath->text());
    if (!chosen.isEmpty())
        txtPath->setText(chosen);
}

void TfrmODozurido::cmbOKClick()
{
    // A cut path would name another program: too long is refused and the form stays open.
    if (!PathFits(txtPath->text(), kStockPathWidth))
        return;
    SystemSettingsStruct& s = SystemSettings();
    s.OutsideStockSwitch = chkSwitch->isChecked() ? 1 : 0;
    WriteField(s.OutsideStockProgram, txtPath->text());
    WriteSettings(QStringLiteral("Dozurido Data"));
    accept();
}

} // namespace bv
