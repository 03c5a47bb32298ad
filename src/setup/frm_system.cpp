#include "setup/frm_system.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/module_libraries.h"
#include "core/program_context.h"
#include "core/record_layouts.h"
#include "core/registry_helpers.h"
#include "core/rpl_files.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "platform/program_folder.h"
#include "platform/service_registry.h"
#include "setup/settings_file.h"
#include "setup/system_lists.h"
#include "shell/shell_seams.h"
#include "ui/access_rights.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"
#include "updatefiles/master_mirror.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSplitter>
#include <QTableView>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

} // namespace

TfrmSystem::TfrmSystem(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmSystem"));
    setWindowTitle(QStringLiteral("System Setup"));
    // The System area.
    Tag = 140;
    viewOnly_ = IsControlTagRestricted(Tag);
    // A work file a dialog left behind is nobody's any more.
    QFile::remove(PromptWorkFile());
    work_ = {{&MasterTables::LoyaltyConditions, nullptr}, {&MasterTables::TerminalFonts, nullptr},
             {&MasterTables::Graphics, nullptr},          {&MasterTables::AJLs, nullptr},
             {&MasterTables::Rules, nullptr},             {&MasterTables::Upsizes, nullptr},
             {&MasterTables::DataNames, nullptr},         {&MasterTables::Taxes, nullptr},
             {&MasterTables::Media, nullptr},             {&MasterTables::ExchangeRates, nullptr},
             {&MasterTables::MemberTypes, nullptr},       {&MasterTables::PLUPromos, nullptr},
             {&MasterTables::ClerkTypes, nullptr},        {&MasterTables::DiscountTypes, nullptr},
             {&MasterTables::PriceLevelNames, nullptr}};
    TakeCopies();
    BuildForm();
    resize(860, 560);
    BuildOutline();

    cmbApply->setVisible(false);
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] {
        if (cmbOKClick())
            accept();
    });
    Loaded();
    // View only: nothing that acts at once either.
    if (viewOnly_) {
        for (QPushButton* b : {cmbOK, chkImAction, Button3, Button2, Button4})
            b->setEnabled(false);
    }
}

TfrmSystem::~TfrmSystem()
{
    if (promptWorkOpen_)
        QFile::remove(PromptWorkFile());
    if (pagerTest_)
        pagerTest_->wait();
    imgChar->removeEventFilter(this);
    FormDestroy();
    FreeCopies();
}

void TfrmSystem::TakeCopies()
{
    settings_ = SystemSettings();
    settingsBase_ = settings_;
    trading_ = TradingTimes();
    delete terminals_;
    terminals_ = Tables().Terminals ? new ListStruct(*Tables().Terminals) : nullptr;
    // After editing, the copy holds exactly the updates this dialog raised.
    if (terminals_)
        ClearListFlags(terminals_);
}

void TfrmSystem::FreeCopies()
{
    for (WorkTable& w : work_) {
        delete w.Copy;
        w.Copy = nullptr;
    }
    delete terminals_;
    terminals_ = nullptr;
}

ListStruct* TfrmSystem::WorkCopy(ListStruct* MasterTables::*table) const
{
    for (const WorkTable& w : work_)
        if (w.Table == table)
            return w.Copy;
    return nullptr;
}

ListStruct* TfrmSystem::Work(ListStruct* MasterTables::*table)
{
    for (WorkTable& w : work_)
        if (w.Table == table) {
            if (!w.Copy && Tables().*table)
                w.Copy = new ListStruct(*(Tables().*table));
            return w.Copy;
        }
    return nullptr;
}

int TfrmSystem::FocusedIndex(const TDevExQuantumGridDirector* director)
{
    if (!director || !director->GridView()->selectionModel())
        return -1;
    const QModelIndex current = director->GridView()->selectionModel()->currentIndex();
    return current.isValid() ? director->Proxy()->mapToSource(current).row() : -1;
}

// ---- The form ----

void TfrmSystem::BuildForm()
{
    auto* splitter = new QSplitter(tabGeneric);
    auto* layout = new QVBoxLayout(tabGeneric);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    Panel6 = new QWidget(splitter);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* left = new QVBoxLayout(Panel6);
    left->setContentsMargins(0, 0, 0, 0);
    otlSystem = new QTreeWidget(Panel6);
    otlSystem->setObjectName(QStringLiteral("otlSystem"));
    otlSystem->setHeaderHidden(true);
    left->addWidget(otlSystem);

    Panel5 = new QWidget(splitter);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* right = new QVBoxLayout(Panel5);
    right->setContentsMargins(4, 0, 0, 0);
    lblHeading = new QLabel(QStringLiteral("System Settings"), Panel5);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont heading = lblHeading->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 2);
    lblHeading->setFont(heading);
    right->addWidget(lblHeading);
    pgeSystem = new QStackedWidget(Panel5);
    pgeSystem->setObjectName(QStringLiteral("pgeSystem"));
    right->addWidget(pgeSystem, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 580});

    static const char* const names[kPageCount] = {
        "tabDefault", "tabPorts", "tabExtraMessages", "tabRPLExport", "tabRPLImport", "tabRPLSiteExport", "tabZAD",
        "tabPLV", "tabTax", "tabCovers", "tabTradingTimes", "tabMedia", "tabLanguage", "tabSeat", "tabUDM", "tabLC",
        "tabMT", "tabModem", "tabRounding", "tabCT", "tabPP", "tabDrawer", "tabDiscount", "tabTF", "tabAJL",
        "tabExRate", "tabMaxTable", "tabGraphics", "tabFTP", "tabUpSize", "tabMaxTender", "tabMaintanence",
        "tabKMCMode", "tabDrinkAgeLimit", "tabFineDinning"};
    pages_.assign(kPageCount, nullptr);
    pages_[tabRPLExport] = BuildExportPage(false);
    pages_[tabRPLImport] = BuildExportPage(true);
    pages_[tabRPLSiteExport] = BuildSiteExportPage();
    pages_[tabTax] = BuildTaxPage();
    pages_[tabCovers] = BuildCoversPage();
    pages_[tabTradingTimes] = BuildTradingPage();
    pages_[tabRounding] = BuildRoundingPage();
    pages_[tabDrawer] = BuildDrawerPage();
    pages_[tabDiscount] = BuildRulesPage();
    pages_[tabTF] = BuildFontsPage();
    pages_[tabCT] = BuildClerkTypesPage();
    pages_[tabUDM] = BuildMessagesPage();
    pages_[tabLanguage] = BuildLanguagePage();
    pages_[tabLC] = BuildLoyaltyPage();
    pages_[tabSeat] = BuildSeatPage();
    pages_[tabMaintanence] = BuildMaintenancePage();
    for (int i = 0; i < kPageCount; ++i) {
        if (!pages_[size_t(i)])
            pages_[size_t(i)] = BuildListPage(i);
        if (!pages_[size_t(i)]) {
            pages_[size_t(i)] = new QWidget;
            auto* l = new QVBoxLayout(pages_[size_t(i)]);
            if (i == tabPorts)
                l->addWidget(new QLabel(Tr("Communications for Serial, TCP/IP, FTP && Modem can now be found under "
                                           "the EDIT menu for easier access.")));
            l->addStretch();
        }
        pages_[size_t(i)]->setObjectName(QLatin1String(names[i]));
        pgeSystem->addWidget(pages_[size_t(i)]);
    }
    connect(otlSystem, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        if (now)
            ActivateNode(now);
    });
    connect(otlSystem, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { otlSystemItemChanged(node); });
}

void TfrmSystem::ActivateNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    if (otlSystem->currentItem() != node) {
        otlSystem->setCurrentItem(node); // comes back here through the change signal
        return;
    }
    const int page = node->data(0, kPageRole).toInt();
    QWidget* sheet = pages_[size_t(page >= 0 && page < kPageCount ? page : 0)];
    pgeSystem->setCurrentWidget(sheet);
    if (!sheet->isEnabled()) {
        sheet->setEnabled(true);
        TranslateControls(sheet, false);
    }
    LoadPageData(node);
}

// ---- OK ----

bool TfrmSystem::CheckWritable(QString& file) const
{
    QStringList files{DataFilePath(QStringLiteral(".sys")), DataFilePath(QStringLiteral(".trd"))};
    if (Tables().Terminals)
        files << Tables().Terminals->DataFile();
    for (const WorkTable& w : work_)
        if (w.Copy && Tables().*w.Table)
            files << (Tables().*w.Table)->DataFile();
    file = FirstUnwritableFile(files);
    return file.isEmpty();
}

void TfrmSystem::MirrorMedia()
{
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
    if (!db.isOpen()) {
        LogActivity(QStringLiteral("System Setup: the local store is not open, tblMedia not updated"));
        return;
    }
    const ListStruct* mediaCopy = WorkCopy(&MasterTables::Media);
    const ListStruct* media = mediaCopy ? mediaCopy : Tables().Media;
    const ListStruct* taxCopy = WorkCopy(&MasterTables::Taxes);
    const ListStruct* taxes = taxCopy ? taxCopy : Tables().Taxes;
    const bool ok = SQLRemirrorTable(db, SQLDeleteAllMedia, [&] {
        if (media)
            for (quint32 cursor = 0; const char* r = media->GetNextPtr(cursor);) {
                const auto* m = reinterpret_cast<const MediaStruct*>(r);
                // The tax rows below stand for ids 65488-65503 when the media page had them.
                if (m->ID == 0 || (mediaCopy && m->ID >= 65488 && m->ID <= 65503))
                    continue;
                if (!SQLMirrorMedia(db, *m, m->ID))
                    return false;
            }
        for (quint32 n = 1; taxes && n <= 4; ++n) {
            const auto* t = reinterpret_cast<const TaxStruct*>(taxes->FindRecord(n));
            if (!t || t->ID == 0)
                continue;
            MediaStruct row{};
            row.ID = quint16(t->ID + (t->Type == 0 ? 65487 : 65495));
            std::memcpy(row.Name, t->Name, sizeof row.Name);
            row.Name[sizeof row.Name - 1] = 0;
            if (!SQLMirrorMedia(db, row, row.ID))
                return false;
        }
        return true;
    });
    if (!ok)
        LogActivity(QStringLiteral("System Setup: tblMedia could not be rebuilt; the old rows stay"), TLogFlags{.Show = true});
}

void TfrmSystem::MirrorChangedTypes(const ListStruct& types, bool clerkTypes)
{
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
    if (!db.isOpen())
        return;
    for (quint32 cursor = 0; const char* r = types.GetNextPtr(cursor);) {
        quint16 id, changed;
        std::memcpy(&id, r, 2);
        std::memcpy(&changed, r + 2, 2);
        if (!changed)
            continue;
        const bool ok = clerkTypes ? SQLMirrorClerkType(db, *reinterpret_cast<const ClerkTypeStruct*>(r), id)
                                   : SQLMirrorMemberType(db, *reinterpret_cast<const MemberTypeStruct*>(r), id);
        if (!ok)
            LogActivity(QStringLiteral("System Setup: type %1 could not be copied to the local store").arg(id));
    }
}

bool TfrmSystem::SaveWorkTables(QString& failed)
{
    MasterTables& live = Tables();
    for (WorkTable& w : work_) {
        ListStruct*& table = live.*w.Table;
        if (!w.Copy || !table)
            continue;
        if (w.Table == &MasterTables::ClerkTypes || w.Table == &MasterTables::MemberTypes)
            MirrorChangedTypes(*w.Copy, w.Table == &MasterTables::ClerkTypes);
        SwapListStructs(w.Copy, table);
        if (!table->SaveToFile()) {
            // The program keeps the table it had, and the file as it was.
            SwapListStructs(w.Copy, table);
            failed = table->DataFile();
            return false;
        }
    }
    return true;
}

bool TfrmSystem::ReadTradingTimes(TradingTimesStruct& times)
{
    times.Word16 = 0;
    static const QRegularExpression dayMonth(QStringLiteral("^\\s*(\\d{1,2})\\s*/\\s*(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch year = dayMonth.match(txtTradingYear->text());
    const int day = year.hasMatch() ? year.captured(1).toInt() : 0;
    const int month = year.hasMatch() ? year.captured(2).toInt() : 0;
    if (day < 1 || day > 31 || month < 1 || month > 12) {
        LogActivity(QStringLiteral("System Setup: year start \"%1\" is not a day/month").arg(txtTradingYear->text()),
                    TLogFlags{.Show = true});
        ShowMessageBox(Tr("The year start must be a day and a month, as DD/MM."), Tr("Error"), MB_OK | MB_ICONERROR);
        return false;
    }
    static const QRegularExpression clock(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const QRegularExpressionMatch time = clock.match(txtTradingDay->text());
    const int hour = time.hasMatch() ? time.captured(1).toInt() : -1;
    const int minute = time.hasMatch() ? time.captured(2).toInt() : -1;
    const int second = time.hasMatch() && !time.captured(3).isEmpty() ? time.captured(3).toInt() : 0;
    if (hour < 0 || hour > 23 || minute > 59 || second > 59) {
        LogActivity(QStringLiteral("System Setup: day start \"%1\" is not a time").arg(txtTradingDay->text()),
                    TLogFlags{.Show = true});
        ShowMessageBox(Tr("The day start must be a time, as HH:MM."), Tr("Error"), MB_OK | MB_ICONERROR);
        return false;
    }
    times.YearStartDay = quint16(day);
    times.YearStartMonth = quint16(month);
    times.DayStartHour = quint16(hour);
    times.DayStartMinute = quint16(minute);
    times.DayStartSecond = quint16(second);
    if (const TAttachedData* week = ItemObject(cboTradingWeek, cboTradingWeek->currentIndex()))
        times.WeekStartDay = week->ID;
    return true;
}

bool TfrmSystem::WriteTradingTimes(const TradingTimesStruct& times, QString& error) const
{
    QSaveFile file(DataFilePath(QStringLiteral(".trd")));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(&times), sizeof times) != qint64(sizeof times) || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool TfrmSystem::cmbOKClick()
{
    if (viewOnly_)
        return false;
    const auto refuse = [](const QString& file) {
        LogActivity(QStringLiteral("System Setup: unable to write %1; the settings were not saved").arg(file),
                    TLogFlags{.Show = true});
        ShowMessageBox(Tr("The system settings were not saved: this file cannot be written:") + QStringLiteral("\n") + file,
                       Tr("Error"), MB_OK | MB_ICONERROR);
        return false;
    };
    QString file;
    if (!CheckWritable(file))
        return refuse(file);
    // Boxes that do not hold what they should stop OK before anything is written.
    TradingTimesStruct times = trading_;
    if (!ReadTradingTimes(times))
        return false;

    // The focused records' editors first.
    if (!SaveDRData(FocusedLoyalty()))
        return false;
    SaveTFData(FocusedFont());
    StoreRuleEditors();
    if (priceLevel_)
        MirrorPriceLevels();
    // Media and tax reach the local store's copy.
    if (mediaChanged_ || taxChanged_)
        MirrorMedia();
    // Terminal updates raised by the pages.
    if (drinks_)
        FlagTillsForLocationUpdateAll(terminals_, Tables().Areas);
    if (clerkLevel_)
        FlagTillsForAllClerks(terminals_);
    if (mediaChanged_)
        FlagTillTypesForKeypadUpdate(terminals_, 0, 0);
    if (graphics_)
        FlagTillTypesForKeypadUpdate(terminals_, 12, 17);
    if (prompts_)
        FlagTillsForPromptUpdate(terminals_);
    if (taxChanged_)
        FlagTillsForTaxUpdate(terminals_);
    QString failed;
    if (!SaveWorkTables(failed))
        return refuse(failed);
    if (!SaveMessages(failed))
        return refuse(failed);
    if (!SaveSeats(failed))
        return refuse(failed);

    // The prompts.
    if (!PutPromptWorkFile(failed))
        return refuse(failed);
    // The site's loyalty settings.
    if (nedRedemption->value() != settings_.LoyaltyPointValue) {
        settings_.LoyaltyPointValue = quint16(nedRedemption->value());
        systemUpdate_ = true;
    }
    if (nedPPMin->value() != ppMinShown_ && nedPPMin->value() != settings_.MemberTimingCharge) {
        settings_.MemberTimingCharge = nedPPMin->value();
        systemUpdate_ = true;
    }
    // Rounding amount.
    const qint16 rounding = qint16(qRound(nedRounding->value() * 100));
    if (rounding != settings_.RoundingAmount) {
        settings_.RoundingAmount = rounding;
        if (settings_.RoundingMode != 0)
            terminalUpdate_ = true;
    }
    bool allLocations = false;
    for (int i = 0; i < otlSystem->topLevelItemCount(); ++i)
        SaveOutlineNode(otlSystem->topLevelItem(i), allLocations);

    // Only the fields this dialog changed go over the record as it is now, so what the rest of
    // the program changed meanwhile stays.
    SystemSettingsStruct record = SystemSettings();
    {
        auto* to = reinterpret_cast<unsigned char*>(&record);
        const auto* mine = reinterpret_cast<const unsigned char*>(&settings_);
        const auto* base = reinterpret_cast<const unsigned char*>(&settingsBase_);
        for (size_t i = 0; i < sizeof record; ++i)
            if (mine[i] != base[i])
                to[i] = mine[i];
    }
    const bool database = IsDatabaseMode();
    if (terminalUpdate_) {
        if (database)
            CallSetTillUpdate(0, 8, QString());
        else
            FlagTillsForTerminalUpdate(terminals_);
    }
    if (kitchenMonitor_) {
        if (IModuleLibraries* modules = Services().Need<IModuleLibraries>(QStringLiteral("the kitchen monitor")))
            modules->InitKitchenMonitor();
    }
    QString error;
    if (!WriteSettingsFile(record, error))
        return refuse(DataFilePath(QStringLiteral(".sys")) + QStringLiteral(": ") + error);
    SystemSettings() = record;
    if (systemUpdate_) {
        if (database)
            CallSetTillUpdate(0, 7, QString());
        else
            FlagTillsForSystemUpdate(terminals_);
    }
    if (WriteTradingTimes(times, error))
        TradingTimes() = times;
    else
        refuse(DataFilePath(QStringLiteral(".trd")) + QStringLiteral(": ") + error);

    // The table keeps every update pending and gains the ones raised here.
    if (terminals_ && Tables().Terminals) {
        MergeAndSwapListStructs(terminals_, Tables().Terminals);
        if (!Tables().Terminals->SaveToFile())
            refuse(Tables().Terminals->DataFile());
    }
    LogActivity(QStringLiteral("System settings saved"));
    return true;
}

// ---- Update files ----

void TfrmSystem::RunFileCommand(QPushButton* button, const std::function<void()>& call)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    button->setEnabled(false);
    Panel5->setEnabled(false);
    Panel6->setEnabled(false);
    try {
        call();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("System Setup: ") + QString::fromLocal8Bit(e.what()), TLogFlags{.Show = true});
    }
    button->setEnabled(true);
    Panel5->setEnabled(true);
    Panel6->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

namespace {

TRPLIncludes Includes(const std::vector<QCheckBox*>& boxes)
{
    TRPLIncludes on{};
    for (size_t i = 0; i < on.size() && i < boxes.size(); ++i)
        on[i] = boxes[i]->isChecked();
    return on;
}

int SelectedId(const QComboBox* combo)
{
    const TAttachedData* item = ItemObject(combo, combo->currentIndex());
    return item ? item->ID : 0;
}

} // namespace

void TfrmSystem::btnExActionClick()
{
    RunFileCommand(btnExAction, [this] {
        if (auto* files = Services().Need<IRPLFiles>(QStringLiteral("ExportRPLFile")))
            files->ExportRPLFile(txtExFileName->text(), Includes(chkEx), 0, 0, false);
    });
}

void TfrmSystem::btnSExportClick()
{
    RunFileCommand(btnSExport, [this] {
        if (auto* files = Services().Need<IRPLFiles>(QStringLiteral("ExportRPLFile")))
            files->ExportRPLFile(txtSExFileName->text(),
                                 TRPLIncludes{false, true, true, false, false, true, true, false, false, true},
                                 quint16(SelectedId(cbxSExArea)), quint16(SelectedId(cbxSExKeypad)), false);
    });
}

void TfrmSystem::chkImActionClick()
{
    if (viewOnly_)
        return;
    RunFileCommand(chkImAction, [this] {
        auto* files = Services().Need<IRPLFiles>(QStringLiteral("ImportRPLFile"));
        if (!files)
            return;
        files->ImportRPLFile(txtImFileName->text(), Includes(chkIm));
        // Every copy is taken again from what the import left, so OK never writes an older
        // copy over it; edits made before the import are dropped.
        taxDirector_.reset();
        taxRows_.clear();
        ruleDirector_.reset();
        ruleRows_.clear();
        shownRule_ = nullptr;
        fontDirector_.reset();
        fontRows_.clear();
        clerkTypeDirector_.reset();
        clerkTypeRows_.clear();
        loyaltyDirector_.reset();
        loyaltyRows_.clear();
        lists_.clear();
        FreeCopies();
        TakeCopies();
        systemUpdate_ = terminalUpdate_ = kitchenMonitor_ = taxChanged_ = clerkLevel_ = priceLevel_ = mediaChanged_ =
            graphics_ = prompts_ = drinks_ = false;
        loading_ = true;
        SetMarks();
        loading_ = false;
        if (QTreeWidgetItem* node = otlSystem->currentItem())
            LoadPageData(node);
    });
}

// ---- Destroy ----

void TfrmSystem::FormDestroy()
{
    const auto store = [](const QLineEdit* box, const char* value) {
        if (box && !box->text().isEmpty())
            RegWriteString(QLatin1String(value), box->text(), SystemSettingsKey(), RegistryHive::Machine);
    };
    store(txtSExFileName, "LastImportFile");
    store(txtImFileName, "LastSExportFile");
    store(txtExFileName, "LastExportFile");
    for (const auto& list : lists_)
        if (!list->Layout().Key.isEmpty())
            list->SaveLayout();
    if (seatDirector_) {
        seatDirector_->SaveToRegistry(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\ggSeatList\\"));
        configDirector_->SaveToRegistry(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\ggConfigList\\"));
        rangeDirector_->SaveToRegistry(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\ggRangeList\\"));
        SaveGridListSelection(*seatDirector_, QStringLiteral("\\Forms\\frmSystem\\ggSeatList\\"), RegistryHive::User);
    }
    if (messageDirector_) {
        messageDirector_->SaveToRegistry(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\ggUDMList\\"));
        SaveGridListSelection(*messageDirector_, QStringLiteral("\\Forms\\frmSystem\\ggUDMList\\"), RegistryHive::User);
    }
    if (fontDirector_)
        fontDirector_->SaveToRegistry(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\ggTFList\\"));
    if (ruleDirector_)
        ruleDirector_->SaveToRegistry(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\ggDRList\\"));
    if (taxDirector_) {
        taxDirector_->SaveToRegistry(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmSystem\\ggTaxList\\"));
        SaveGridListSelection(*taxDirector_, QStringLiteral("\\Forms\\frmSystem\\ggTaxList\\"), RegistryHive::User);
    }
}

} // namespace bv
