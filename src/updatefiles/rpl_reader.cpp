#include "updatefiles/rpl_reader.h"

#include "platform/service_registry.h"

#include "core/activity_log.h"
#include "core/file_helpers.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/program_context.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/small_files.h"
#include "core/terminal_records.h"
#include "core/texts.h"
#include "platform/program_folder.h"
#include "updatefiles/rpl_common.h"
#include "updatefiles/rpl_export.h"
#include "updatefiles/rpl_positions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace bv {

namespace {

int g_busy = 0;
QString g_lastDataFileFailure;

void LogOnce(const QString& what)
{
    static QSet<QString> reported;
    if (reported.contains(what))
        return;
    reported.insert(what);
    LogActivity(QStringLiteral("No handler for ") + what, {.Show = true});
}

void SyncSelectiveUpdateMenu()
{
    IUpdateFileWindow* window = Services().Get<IUpdateFileWindow>();
    if (!window || !window->SyncSelectiveUpdateMenu())
        LogOnce(QStringLiteral("the Update menu's checks after an update file"));
}

bool ProgramEnding()
{
    return QCoreApplication::closingDown();
}

// The tables whose file writes a run holds, in the order they are saved afterwards (the
// terminals are held too but stay in memory, where the update driver reads their flags).
constexpr ListStruct* MasterTables::*kHeld[] = {
    &MasterTables::PriceLevelNames, &MasterTables::Media,      &MasterTables::ExchangeRates,
    &MasterTables::Taxes,           &MasterTables::MemberTypes, &MasterTables::DiscountTypes,
    &MasterTables::ClerkTypes,      &MasterTables::Products,   &MasterTables::Customers,
    &MasterTables::Categories,      &MasterTables::Groups,     &MasterTables::Keypads,
    &MasterTables::AJLs,            &MasterTables::Terminals,
};

// Products whose category a file deleted fall back to category 0.
void ClearDeletedCategories(TRPLFileState& state)
{
    ListStruct* products = state.T().Products;
    if (!products)
        return;
    for (quint32 cursor = 0; char* r = products->GetNextPtr(cursor);) {
        auto* product = reinterpret_cast<ProdStruct*>(r);
        if (product->ID != 0 && product->Category != 0 && IsDeletedCategory(state, product->Category)) {
            product->Category = 0;
            StoreRPLRecord(products, product->ID, product, sizeof *product);
        }
    }
}

// Tax records 1 to 4 as they stand: present when stored with an id and in use.
struct TTaxSnapshot {
    std::array<std::optional<TaxStruct>, 4> Taxes;
};

TTaxSnapshot TakeTaxSnapshot(const TRPLFileState& state)
{
    TTaxSnapshot snap;
    const ListStruct* taxes = state.T().Taxes;
    for (quint16 id = 1; id <= 4 && taxes; ++id) {
        const auto* tax = reinterpret_cast<const TaxStruct*>(GetListRecord(id, taxes));
        if (tax && tax->ID != 0 && tax->Active != 0)
            snap.Taxes[id - 1] = *tax;
    }
    return snap;
}

// What the tills hold of a tax; the display-VAT word and the changed word are not compared.
bool SameTax(const TaxStruct& a, const TaxStruct& b)
{
    return a.ID == b.ID && a.Type == b.Type && a.Style == b.Style && a.Rate == b.Rate && a.Threshold == b.Threshold
           && std::memcmp(a.Name, b.Name, sizeof a.Name) == 0
           && std::memcmp(a.Categories, b.Categories, sizeof a.Categories) == 0 && a.Active == b.Active
           && std::memcmp(a.PriceLevels, b.PriceLevels, sizeof a.PriceLevels) == 0;
}

bool TaxesChanged(const TTaxSnapshot& before, const TTaxSnapshot& after)
{
    for (std::size_t i = 0; i < 4; ++i) {
        const auto &b = before.Taxes[i], &a = after.Taxes[i];
        if (a.has_value() != b.has_value() || (a && !SameTax(*a, *b)))
            return true;
    }
    return false;
}

// A directive's file name: a plain name, written in the program folder.
bool PlainFileName(const QByteArray& name)
{
    return !name.contains('/') && !name.contains('\\') && !name.contains("..");
}

void ExportDirective(const char* word, FieldCursor c, quint16 line, TRPLFileState& state, const TRPLCategories& on)
{
    QByteArray name;
    if (!ParseTextField(name, c, 16) || name.isEmpty()) {
        LogActivity(QStringLiteral("Update file line #%1: %2 without a file name").arg(line).arg(QLatin1String(word)));
        return;
    }
    const QString shown = QString::fromLatin1(EscapeText(name, 64, true));
    if (!PlainFileName(name)) {
        LogActivity(QStringLiteral("Update file line #%1: %2 refused, \"%3\" is not a plain file name")
                        .arg(line).arg(QLatin1String(word), shown),
                    {.ReplaceLast = true, .Show = true});
        return;
    }
    LogActivity(QStringLiteral("Update file line #%1: %2 \"%3\"").arg(line).arg(QLatin1String(word), shown),
                {.ReplaceLast = true, .Show = true});
    TRPLExportOptions options;
    options.FileName = ProgramFile(QString::fromLatin1(name));
    options.Categories = on;
    options.Overwrite = true;
    TRPLExportSource source;
    source.Tables = &state.T();
    source.Settings = &state.S();
    source.Store = state.Store;
    ExportRPLFile(options, source);
}

void ResetTotals(quint16 line, TRPLFileState& state)
{
    LogActivity(QStringLiteral("Update file line #%1: #ResetTotals").arg(line), {.ReplaceLast = true, .Show = true});
    FlagTillsForSalesUpdate(state.T().Terminals);
    IUpdateFileWindow* window = Services().Get<IUpdateFileWindow>();
    if (!window || !window->ResetSaleStats())
        LogOnce(QStringLiteral("the sale statistics reset of #ResetTotals"));
    QSqlDatabase store = RPLStore(state);
    if (!store.isOpen())
        return;
    QSqlQuery q(store);
    if (!q.exec(QStringLiteral("DELETE FROM Exceptions")))
        LogActivity(QStringLiteral("Update file line #%1: the exceptions could not be emptied: %2")
                        .arg(line)
                        .arg(q.lastError().text()),
                    {.Show = true});
}

void Directive(const QByteArray& text, quint16 line, TRPLFileState& state)
{
    const char* s = text.constData();
    if (std::strstr(s, "#dialog"))
        return;
    if (const char* at = std::strstr(s, "#ExportRPL"))
        return ExportDirective("#ExportRPL", at + 10, line, state, kAllRPLCategories);
    if (const char* at = std::strstr(s, "#ExportPellowynRPL")) {
        TRPLCategories on = kAllRPLCategories;
        on[kRplKeypad] = on[kRplStock] = false;
        return ExportDirective("#ExportPellowynRPL", at + 18, line, state, on);
    }
    if (std::strstr(s, "#ResetTotals"))
        ResetTotals(line, state);
}

} // namespace

TRPLBusy::TRPLBusy()
{
    ++g_busy;
}

TRPLBusy::~TRPLBusy()
{
    --g_busy;
}

bool RPLFileBusy()
{
    return g_busy > 0;
}

void ReadRPLLines(std::FILE* file, TRPLFileState& state)
{
    FillRPLKeyTables(state.KeyTables);
    const TTaxSnapshot before = TakeTaxSnapshot(state);
    quint16 line = 0;
    quint32 read = 0;
    bool deleted = false;
    QElapsedTimer sinceYield;
    sinceYield.start();
    QByteArray text;
    while (!ProgramEnding() && ReadRPLLine(file, text) != TRPLLineRead::End) {
        qsizetype start = 0;
        while (start < text.size() && text.at(start) == ' ')
            ++start;
        // Every 1000 lines, and whenever lines that wait on the store have held the window
        // for 100 ms.
        if ((read++ % 1000 == 0 || sinceYield.elapsed() >= 100) && QCoreApplication::instance()) {
            QCoreApplication::processEvents();
            sinceYield.start();
        }
        ++line;
        LogActivity(QStringLiteral("Processing %1").arg(line), {.Transient = true, .ReplaceLast = true, .Show = true});
        const char first = start < text.size() ? text.at(start) : '\n';
        if (first == ';' || first == '\n' || first == ' ')
            continue;
        if (first == '#') {
            Directive(text.mid(start), line, state);
            continue;
        }
        const TRPLMode mode = first == 'a' ? TRPLMode::Add
                              : first == 'e' ? TRPLMode::Edit
                              : first == 'd' ? TRPLMode::Delete
                                             : TRPLMode(255);
        if (mode == TRPLMode(255)) {
            LogRPLLine("Invalid Line Format: #", line);
            continue;
        }
        if (DispatchRPLRecord(mode, text.constData() + start + 1, line, state) && mode == TRPLMode::Delete)
            deleted = true;
    }
    ListStruct* terminals = state.T().Terminals;
    if (deleted)
        ResetPLUFlags(terminals);
    else if (state.ButtonsChanged)
        FlagTillsForButtonUpdate(terminals);
    if (state.LevyChanged || TaxesChanged(before, TakeTaxSnapshot(state)))
        FlagTillsForTaxUpdate(terminals);
    if (state.SystemChanged)
        FlagTillsForSystemUpdate(terminals);
}

bool RunRPLFile(std::FILE* file, TRPLFileState& state)
{
    // The data files some records write; a run without them reads nothing.
    EnsureTerminalTextTable();
    EnsureLevyFile();
    int files[3] = {-1, -1, -1};
    const char* names[3] = {".lvy", ".int", ".cnb"};
    for (int i = 0; i < 3; ++i) {
        files[i] = OpenFile(state.File(names[i]), O_RDWR | (i == 2 ? O_CREAT : 0), ShareMode::DenyNone);
        if (files[i] < 0) {
            // Logged once while the same file stays unopenable, not on every tick.
            const QString failure = QStringLiteral("Update file not read: %1 could not be opened: %2")
                                        .arg(state.File(names[i]), QString::fromLocal8Bit(std::strerror(errno)));
            if (failure != g_lastDataFileFailure)
                LogActivity(failure, {.Show = true});
            g_lastDataFileFailure = failure;
            for (int& f : files)
                CloseFile(f);
            return false;
        }
    }
    g_lastDataFileFailure.clear();

    MasterTables& t = state.T();
    std::memset(state.DeletedCategories.data(), 0, state.DeletedCategories.size());
    BuildCustomerHash(state.Hash(), state.NextCustomerSlot, t.Customers);
    for (ListStruct* MasterTables::*held : kHeld)
        if (ListStruct* table = t.*held)
            table->Hold = 1;
    state.InRun = true;

    // Whatever ends the lines, the tables are put back as after a normal end.
    struct TEnd {
        TRPLFileState& State;
        int* Files;
        ~TEnd()
        {
            try {
                MasterTables& t = State.T();
                ClearDeletedCategories(State);
                const quint8 hold = IsDatabaseMode() ? 1 : 0;
                for (ListStruct* MasterTables::*held : kHeld)
                    if (ListStruct* table = t.*held)
                        table->Hold = hold;
                if (t.AJLs)
                    t.AJLs->SaveToFile();
                CreateDefaultMedia(t.Media);
                for (int i = 0; i < 3; ++i)
                    CloseFile(Files[i]);
                for (ListStruct* MasterTables::*held : kHeld) {
                    ListStruct* table = t.*held;
                    if (table && held != &MasterTables::Terminals && held != &MasterTables::AJLs) {
                        if (!table->SaveToFile())
                            LogActivity(QStringLiteral("Update file: %1 could not be written").arg(table->DataFile()),
                                        {.Show = true});
                        if (!table->MemoryOnly)
                            table->Changed = 0;
                    }
                }
                SaveRPLTables(State);
                State.ClerkList.reset();
                quint16 firstFree = 0;
                BuildCustomerHash(State.Hash(), firstFree, t.Customers);
                if (!State.CustomerHash)
                    FirstFreeCustomer() = firstFree;
            } catch (const std::exception& e) {
                LogActivity(QStringLiteral("Update file: the tables could not be put back: %1").arg(QString::fromLocal8Bit(e.what())),
                            {.Show = true});
            }
            State.InRun = false;
        }
    } end{state, files};

    LogActivity(QStringLiteral("Processing RPL file"), {.Transient = true, .ReplaceLast = true, .Show = true});
    try {
        ReadRPLLines(file, state);
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Update file stopped by an error: %1").arg(QString::fromLocal8Bit(e.what())),
                    {.ReplaceLast = true, .Show = true});
    } catch (...) {
        LogActivity(QStringLiteral("Update file stopped by an error"), {.ReplaceLast = true, .Show = true});
    }
    LogActivity(QStringLiteral("Processed RPL file"), {.ReplaceLast = true, .Show = true});
    return true;
}

namespace {

// Steps shared by the drop file and the import: the selective-update mask off for the
// run and put back after it, the settings record written. False when the run did not read.
bool ApplyRPLFile(std::FILE* file, const TRPLCategories& categories, bool& quit)
{
    SystemSettingsStruct& settings = SystemSettings();
    TRPLFileState state;
    state.Categories = categories;
    state.SavedSelectiveMask = settings.UpdateSwitch;
    settings.UpdateSwitch = 0;
    SyncSelectiveUpdateMenu();
    struct TRestore {
        TRPLFileState& State;
        SystemSettingsStruct& Settings;
        ~TRestore()
        {
            Settings.UpdateSwitch = State.SavedSelectiveMask;
            SyncSelectiveUpdateMenu();
            SaveSettingsFile();
        }
    } restore{state, settings};
    const bool ran = RunRPLFile(file, state);
    quit = state.QuitRequest;
    return ran;
}

// An opened update file (the handle is taken over) through the steps above.
bool ApplyRPLHandle(int handle, const TRPLCategories& categories, bool& quit)
{
    std::FILE* file = ::fdopen(handle, "rb");
    if (!file) {
        CloseFile(handle);
        return false;
    }
    TRPLBusy busy;
    const bool ran = ApplyRPLFile(file, categories, quit);
    std::fclose(file);
    return ran;
}

} // namespace

bool ProcessRPLDropFile(const QString& path)
{
    int handle = OpenFile(path, O_RDWR, ShareMode::DenyReadWrite);
    if (handle < 0)
        return false;
    bool quit = false;
    if (!ApplyRPLHandle(handle, kAllRPLCategories, quit))
        return false; // kept for a later tick
    if (!ProgramEnding() && !RemoveFile(path))
        LogActivity(QStringLiteral("Update file %1 could not be removed").arg(path), {.Show = true});
    if (quit) {
        LogActivity(QStringLiteral("Update file asked the program to shut down"), {.Show = true});
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return true;
}

bool PollRPLDropFile()
{
    if (RPLFileBusy())
        return false;
    return ProcessRPLDropFile(ProgramFile(DataFileStem() + QStringLiteral(".rpl")));
}

bool ImportRPLFile(const QString& path, const TRPLCategories& categories)
{
    if (RPLFileBusy()) {
        LogActivity(QStringLiteral("Update file %1 not imported: another update file is being read").arg(path), {.Show = true});
        return false;
    }
    int handle = OpenFile(path, O_RDONLY, ShareMode::DenyWrite);
    if (handle < 0) {
        ShowMessageBox(TranslateText(QStringLiteral("Unable to open RPL file")), QStringLiteral("Error"),
                       MB_OK | MB_ICONQUESTION);
        return false;
    }
    bool quit = false; // a shutdown record of an imported file is not acted on
    return ApplyRPLHandle(handle, categories, quit);
}

} // namespace bv
