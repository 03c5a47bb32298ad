#include "downloads/barcode_lookup.h"

#include "downloads/location_records.h"
#include "downloads/product_download.h"
#include "downloads/record_helpers.h"
#include "downloads/send_path.h"
#include "framework/bo_sql.h"
#include "intake/sale_text.h"
#include "platform/exception.h"
#include "platform/text8.h"

#include <map>
#include <set>

namespace bv {

namespace {

// The code that starts at `from`: up to a blank, ';', apostrophe or line end, at most 14.
QByteArray CodeFrom(const QByteArray& codes, qsizetype from)
{
    QByteArray code;
    for (qsizetype i = from; i < codes.size() && code.size() < 14; ++i) {
        const char c = codes[i];
        if (c == ' ' || c == ';' || c == '\'' || c == '\n' || c == '\r')
            break;
        code += c;
    }
    return code;
}

QByteArray Cleaned(QByteArray code)
{
    if (StripToAlphanumeric(code))
        code.truncate(10);
    return code;
}

} // namespace

QByteArray BarcodeReply(const TStockRow* row, const PriceLevelList& levels)
{
    QByteArray reply("\0\xFF\xFF" "0", 4);
    if (!row)
        return reply;
    const ProdStruct p = StockRowRecord(*row, false);
    AppendU16(reply, quint16(row->PLU));
    reply += ToWin1252(row->ShortDescription).left(16).leftJustified(16, ' ');
    reply += char(row->CategoryLogicalID & 0xFF);
    for (int k = 1; k <= 10; ++k) {
        const int level = k <= levels[0] ? levels[size_t(k)] : 0;
        AppendU32(reply, quint32(LevelPrice(p, level)));
    }
    const QByteArray codes = ToWin1252(row->BarcodeStr);
    QByteArray first = Cleaned(CodeFrom(codes, 0));
    reply += (first.isEmpty() ? QByteArray("0") : first).leftJustified(14, ' ');
    int count = 1;
    for (qsizetype at = codes.indexOf(';'); at >= 0 && count < 13; at = codes.indexOf(';', at + 1)) {
        const QByteArray code = CodeFrom(codes, at + 1);
        if (code.isEmpty())
            break;
        reply += Cleaned(code).leftJustified(14, ' ');
        ++count;
    }
    return reply;
}

namespace {

QByteArray LookUp(int locationID, int tillID, const QByteArray& code, const PriceLevelList& levels, bool& found)
{
    QByteArray printable;
    for (char c : code)
        if (quint8(c) >= 32 && quint8(c) != 127)
            printable += c;
    std::vector<TStockRow> rows;
    if (!printable.isEmpty()) {
        try {
            rows = StockLoad(locationID, tillID, FromWin1252(printable));
        } catch (const Exception&) {
            rows.clear();
        }
    }
    const TStockRow* row = rows.empty() ? nullptr : &rows.front();
    found = row != nullptr;
    return BarcodeReply(row, levels);
}

} // namespace

bool LoadSQLPLUBarcode(TRecordSender& out, int locationID, int tillID, const QByteArray& code,
                       const PriceLevelList& levels)
{
    bool found = false;
    const QByteArray reply = LookUp(locationID, tillID, code, levels, found);
    out.SetFlag(1);
    const bool sent = out.Closing(19, 0, reply, 2);
    return sent && found;
}

QByteArray TillBarcodeReply(quint16 till, const QByteArray& code)
{
    const TTerminalLocation t = LoadTillAndLocation(till);
    PriceLevelList levels = LocationPriceLevels(t.LocationLoaded ? &t.Location : nullptr);
    if (levels[0] == 0)
        levels = {4, 1, 2, 3, 4}; // as the product downloads send a location without levels
    bool found = false;
    return LookUp(t.LocationLoaded ? t.LocationDBID : 0, till, code, levels, found);
}

int GroupSlotNumber(qint32 familyID, TStockFamilySlots& families)
{
    for (int i = 15; i >= 0; --i)
        if (families[size_t(i)] == familyID || families[size_t(i)] == 0) {
            families[size_t(i)] = familyID;
            return i + 1;
        }
    return 0;
}

bool HasStockFamilies(const TStockFamilySlots& families)
{
    for (qint32 f : families)
        if (f != 0)
            return true;
    return false;
}

std::vector<std::pair<quint16, quint16>> StockFamilyEnables(int locationID, const TStockFamilySlots& families)
{
    std::map<int, std::set<int>> members; // stock -> families
    for (int i = 0; i < 16; ++i) {
        if (families[size_t(i)] == 0)
            continue;
        const BoQueryPtr q = BoExecute(QStringLiteral("sp_tblStock_Load_StockFamilies"),
                                       BoSql{QStringLiteral("select StockID from tblStockFamilyItem where FamilyID = ?")}
                                           .Bind(families[size_t(i)]));
        for (q->First(); !q->Eof(); q->Next())
            members[q->FieldByName(QStringLiteral("StockID")).AsInteger()].insert(i);
    }
    std::vector<std::pair<quint16, quint16>> out;
    for (const TStockRow& row : StockLoad(locationID, 0)) {
        quint16 mask = 0;
        if (const auto it = members.find(row.DBID); it != members.end())
            for (int i : it->second)
                mask |= quint16(1u << i);
        out.emplace_back(quint16(row.PLU), mask);
    }
    return out;
}

bool SendStockFamilyEnables(TRecordSender& out, const std::vector<std::pair<quint16, quint16>>& enables)
{
    bool ok = true;
    for (size_t from = 0; from < enables.size(); from += 63) {
        QByteArray record("pq");
        const size_t to = std::min(enables.size(), from + 63);
        for (size_t i = from; i < to; ++i) {
            AppendU16(record, enables[i].first);
            AppendU16(record, enables[i].second);
        }
        qint32 counter = qint32(to - from);
        ok = out.Counted(19, counter, record, 0); // a refused one does not stop the rest
    }
    return ok;
}

} // namespace bv
