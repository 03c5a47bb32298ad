#include "updatefiles/rpl_reader.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/program_context.h"
#include "core/terminal_records.h"
#include "platform/program_folder.h"
#include "updatefiles/rpl_common.h"

#include <QFile>

namespace bv {

namespace {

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

} // namespace

void ReadRPLLines(std::FILE* file, TRPLFileState& state)
{
    quint16 line = 0;
    bool deleted = false, directiveReported = false;
    QByteArray text;
    for (TRPLLineRead read; (read = ReadRPLLine(file, text)) != TRPLLineRead::End;) {
        ++line;
        if (read == TRPLLineRead::TooLong) {
            LogRPLLine("Invalid Line Format: #", line);
            continue;
        }
        const char first = text.at(0);
        if (first == ';' || first == '\n' || first == '\r' || first == ' ')
            continue;
        if (first == '#') {
            if (!directiveReported)
                LogRPLText(QStringLiteral("No handler for update file directives, line %1").arg(line));
            directiveReported = true;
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
        if (DispatchRPLRecord(mode, text.constData() + 1, line, state) && mode == TRPLMode::Delete)
            deleted = true;
    }
    ListStruct* terminals = state.T().Terminals;
    if (deleted)
        ResetPLUFlags(terminals);
    else if (state.ButtonsChanged)
        FlagTillsForButtonUpdate(terminals);
    if (state.SystemChanged)
        FlagTillsForSystemUpdate(terminals);
    ClearDeletedCategories(state);
    SaveRPLTables(state);
}

bool PollRPLDropFile()
{
    const QString path = ProgramFile(DataFileStem() + QStringLiteral(".rpl"));
    if (!QFile::exists(path))
        return false;
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) {
        LogActivity(QStringLiteral("Update file %1 could not be opened").arg(path), {.Show = true});
        return false;
    }
    LogActivity(QStringLiteral("Processing RPL file"), {.Transient = true, .ReplaceLast = true, .Show = true});
    TRPLFileState state;
    BuildCustomerHash(CustomerHash(), FirstFreeCustomer(), Tables().Customers);
    state.NextCustomerSlot = FirstFreeCustomer();
    ReadRPLLines(file, state);
    std::fclose(file);
    BuildCustomerHash(CustomerHash(), FirstFreeCustomer(), Tables().Customers);
    if (state.QuitRequest)
        LogActivity(QStringLiteral("No handler for the update file's quit request"), {.Show = true});
    if (!QFile::remove(path))
        LogActivity(QStringLiteral("Update file %1 could not be removed").arg(path), {.Show = true});
    LogActivity(QStringLiteral("Processed RPL file"), {.ReplaceLast = true, .Show = true});
    return true;
}

} // namespace bv
