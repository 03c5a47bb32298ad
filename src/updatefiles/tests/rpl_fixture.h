#pragma once
// Master tables of a test's own (memory only, laid out as the program's), two terminals,
// a settings record and a local store, with one update file's state over them.

#include "core/master_tables.h"
#include "core/record_defaults.h"
#include "mirror_fixture.h"
#include "updatefiles/rpl_dispatch.h"

#include <cstring>
#include <memory>
#include <vector>

namespace bv::test {

class RPLTest : public MirrorTest {
protected:
    void SetUp() override
    {
        MirrorTest::SetUp();
        int count = 0;
        const MasterTableInfo* catalog = MasterTableCatalog(count);
        for (int i = 0; i < count; ++i) {
            const MasterTableInfo& info = catalog[i];
            owned.push_back(std::make_unique<ListStruct>(info.Capacity, info.RecordSize, info.TableID, info.Keyed,
                                                         info.Key, info.TailSize));
            tables.*(info.Table) = owned.back().get();
        }
        for (quint16 number : {1, 2}) {
            TillStruct till{};
            till.Number = number;
            tables.Terminals->AddRecord(&till);
        }
        settings = {};
        state.Tables = &tables;
        state.Store = connection;
        state.Settings = &settings;
        state.WriteSettings = false;
        state.CustomerHash = &hash;
        state.NextCustomerSlot = 1;
    }

    // One line "<mode><text>" through the dispatcher.
    bool Line(const QByteArray& line) { return Line(line.constData()); }
    bool Line(const char* line)
    {
        ++number;
        const TRPLMode mode = line[0] == 'a' ? TRPLMode::Add : line[0] == 'e' ? TRPLMode::Edit : TRPLMode::Delete;
        QByteArray text(line + 1);
        text += '\n';
        return DispatchRPLRecord(mode, text.constData(), number, state);
    }

    const TillStruct& Till(quint16 n) const { return *reinterpret_cast<const TillStruct*>(tables.Terminals->FindRecord(n)); }
    void ClearTillFlags()
    {
        for (quint16 n : {1, 2}) {
            TillStruct till{};
            till.Number = n;
            tables.Terminals->PutRecord(n, &till);
        }
    }
    template <typename T>
    T Record(ListStruct* table, quint32 id) const
    {
        T r{};
        if (const char* p = GetListRecord(id, table))
            std::memcpy(&r, p, sizeof r);
        return r;
    }

    std::vector<std::unique_ptr<ListStruct>> owned;
    MasterTables tables;
    SystemSettingsStruct settings{};
    HashStruct hash;
    TRPLFileState state;
    quint16 number = 0;
};

} // namespace bv::test
