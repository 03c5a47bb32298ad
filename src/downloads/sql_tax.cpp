// Database mode: the tax levels of the terminal's department ('j', 'pp', ':') and the
// price-level change ('L').

#include "core/numbers.h"
#include "downloads/location_records.h"
#include "downloads/record_bytes.h"
#include "downloads/send_path.h"
#include "downloads/sql_update.h"
#include "downloads/terminal_download.h"
#include "objects/sales/tax_level.h"
#include "objects/venue/department.h"
#include "objects/venue/location.h"
#include "objects/venue/till.h"
#include "platform/text8.h"

#include <cmath>
#include <cstring>

namespace bv {

namespace {

constexpr int kEntry = 55;

quint32 Threshold(const TTaxLevel& t, quint16 version)
{
    if (version < 704)
        return quint32(RoundHalfUp(t.MinThreshold * 100));
    const QString kind = t.GetThresholdTypeAsChar();
    if (kind == QLatin1String("L"))
        return quint32(RoundHalfUp(t.MinThreshold)) | 0xC0000000u;
    if (kind == QLatin1String("G"))
        return quint32(RoundHalfUp(t.MinThreshold)) | 0x80000000u;
    if (kind == QLatin1String("A"))
        return quint32(RoundHalfUp(t.MinThreshold * 100)) | 0x40000000u;
    if (kind == QLatin1String("B"))
        return quint32(RoundHalfUp(t.MinThreshold * 100));
    return 0;
}

} // namespace

bool SQLSendTax(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    TTerminalLocation t;
    if (!LocationOrClose(u, t)) {
        return true;
    }
    TLocation location;
    LoadTerminalLocation(r.Till, location);
    std::array<int, 8> ids{};
    if (location.DepartmentID != 0) {
        TDepartment department;
        department.ID = location.DepartmentID;
        department.Load();
        if (department.DB()->IsLoaded())
            ids = {department.TaxLevel01, department.TaxLevel02, department.TaxLevel03, department.TaxLevel04,
                   department.TaxLevel05, department.TaxLevel06, department.TaxLevel07, department.TaxLevel08};
    }
    const quint16 version = quint16(r.Version);
    const bool suite = t.Location.StockFamily == -1;
    QByteArray entries(8 * kEntry, '\0');
    QByteArray table(240, '\0');
    int count = 0;
    quint32 netSum = 0;
    for (int i = 0; i < 8; ++i) {
        if (ids[size_t(i)] == 0)
            continue;
        TTaxLevel level;
        level.ID = ids[size_t(i)];
        level.Load();
        if (!level.DB()->IsLoaded())
            continue;
        char* e = entries.data() + i * kEntry;
        const QByteArray description = ToWin1252(level.Description);
        if (!level.Active || suite) {
            std::memcpy(e + 7, description.left(16).leftJustified(16, ' ').constData(), 16);
            continue;
        }
        count = i + 1;
        level.ActivateSubjects(true, false);
        if (level.TaxStyle->ID != 0 && !level.TaxStyle->DB()->IsLoaded())
            level.TaxStyle->Load();
        QByteArray name = level.TaxStyle->IncludedInItemPrice && !level.DisplayTax ? " " + description.left(15)
                                                                                     : description.left(16);
        name = name.leftJustified(16, ' ');
        if (version >= 702 && level.IsGross)
            name[15] = '_';
        e[0] = char(quint8(level.TaxStyle->ID - 1));
        const quint32 rate = quint32(qint64(std::trunc(level.Rate * 100)));
        quint32 sent = rate;
        if (version < 702) {
            if (level.IsGross)
                sent = quint32((quint64(rate) * (netSum + 10000)) / 10000);
            else
                netSum += rate;
        }
        PutU16(e + 1, quint16(sent & 0xFFFF));
        PutI32(e + 3, qint32(Threshold(level, version)));
        std::memcpy(e + 7, name.constData(), 16);
        quint8* bitmap = reinterpret_cast<quint8*>(e + 23);
        std::memset(bitmap, 0xFF, 32);
        bitmap[0] &= 0x7F;
        if (level.CategoryExceptions) {
            level.CategoryExceptions->Load();
            for (int k = 0; k < level.CategoryExceptions->GetCount(); ++k) {
                const int n = LogicalIDOfRow("tblCategory", level.CategoryExceptions->GetItem(k)->LinkedID) & 0xFF;
                bitmap[n / 8] &= quint8(~(128 >> (n % 8)));
            }
        }
        quint64 levels = 0x01FFFFFFFFFFFFFEull; // bits 1 to 56
        if (level.PriceLevelExceptions) {
            level.PriceLevelExceptions->Load();
            for (int k = 0; k < level.PriceLevelExceptions->GetCount(); ++k) {
                const int p = level.PriceLevelExceptions->GetItem(k)->LinkedID;
                if (p >= 0 && p < 51)
                    levels &= ~(quint64(1) << p);
            }
        }
        const int h = i / 4, j = i % 4;
        for (int s = 0; s < 10; ++s) {
            const int c = u.Levels[size_t(s + 1)];
            table[4 * (30 * h + s) + j] = char(c >= 1 && c <= 50 && (levels >> c) & 1 ? 1 : 0);
        }
    }
    if (suite)
        count = 8;
    qint32 counter = 0;
    const qint32 priority = u.Priority ? 1 : 0;
    if (!u.Out().Counted(2, counter, "j" + entries.left(kEntry * std::min(count, 4)), priority))
        return false;
    if (count > 4 && !u.Out().Counted(2, counter, "pp" + entries.mid(4 * kEntry, kEntry * (count - 4)), priority))
        return false;
    if (version >= 581 && !u.Out().Counted(2, counter, ":" + table.left(count > 4 ? 240 : 120), priority))
        return false;
    return u.Out().Closing(2, 0, QByteArray("R"), priority);
}

bool SQLSendPLC(TSQLUpdate& u)
{
    const TSQLUpdateRequest& r = u.Request();
    bool ok = false;
    quint32 level = r.IdList.section(QLatin1Char(','), 0, 0).trimmed().toUInt(&ok);
    if (!ok || level > 1000)
        level = 0;
    if (level == 0) {
        TTerminalLocation t;
        if (!LocationOrClose(u, t)) {
            return true;
        }
        level = t.Location.DefaultPriceLevel & 0xFF;
    }
    if (level == 0) {
        u.Close(true, true);
        return true;
    }
    if (!SendPriceLevelChange(u.Out(), qint32(level), u.Levels))
        return false;
    return u.Out().Closing(13, 0, QByteArray("R"), 2);
}

} // namespace bv
