// Writes through a master table without end, one acknowledged op per line on standard
// output, until the test kills it: bv_table_writer <table file> <first op>.

#include "core/list_struct.h"
#include "crash_writes.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    using namespace bv;
    using namespace bv::test;
    if (argc != 3)
        return 1;
    ListStruct table(QString(), kCrashCapacity, sizeof(CrashRecord), kCrashTableId, QString::fromLocal8Bit(argv[1]), true);
    if (table.LoadFailed())
        return 2;
    const quint32 first = quint32(std::strtoul(argv[2], nullptr, 10));
    for (quint32 op = first; op < first + 100000; ++op) {
        CrashRecord record;
        FillCrashRecord(record, CrashId(op), op + 1);
        if (!table.PutRecord(record.ID, &record, 0, 0, true))
            return 3;
        if (CrashSavesAfter(op) && !table.SaveToFile())
            return 4;
        std::printf("%u\n", op);
        std::fflush(stdout);
    }
    return 0;
}
