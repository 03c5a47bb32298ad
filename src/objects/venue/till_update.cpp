#include "objects/venue/till_update.h"

#include "framework/bo_sql.h"
#include "framework/procedure_registry.h"
#include "objects/venue/location.h"
#include "platform/exception.h"

#include <QLocale>

namespace bv {

// ---- TTillUpdate

const TDeclaration<TTillUpdate>& TTillUpdate::Declaration()
{
    static const auto d = [] {
        using U = TTillUpdate;
        TDeclaration<U> d("tblTillUpdate");
        d.KeyMode = itAutoNumberIdentity;
        d.Reference = true;
        d.Order = {QStringLiteral("ORDER BY"), QStringLiteral("  Priority DESC, ID")};
        d.Object("TillID", &U::Till, cfEager)
            .Integer("UpdateTypeID", &U::UpdateTypeID)
            .Text("Updating", &U::Updating)
            .Text("IDList", &U::IDList, cfUnique)
            .Integer("Priority", &U::Priority);
        return d;
    }();
    return d;
}

void TTillUpdate::DetermineExtraData()
{
    if (Till->LocationID == 0)
        return;
    if (const auto levels = LocationPriceLevelIDList(Till->LocationID)) {
        ExtraData1 = *levels;
        ExtraData2.clear();
    }
}

void TTillUpdate::Clear()
{
    TDeclaredObject::Clear();
    Updating = QStringLiteral("N");
}

void TmgrTillUpdate::OrderSQL(BoSql& sql) const
{
    TDeclaredManager::OrderSQL(sql);
    // "top n": the first n rows of the order.
    if (Flt()->Top > 0)
        sql.Add(QStringLiteral("LIMIT ") + QString::number(Flt()->Top));
}

const TFilterDeclaration<TfltTillUpdate, TTillUpdate>& TfltTillUpdate::Criteria()
{
    static const auto d = [] {
        using F = TfltTillUpdate;
        TFilterDeclaration<F, TTillUpdate> d;
        d.IDList("TillID", &F::TillIDList, [](const TTillUpdate& u) { return u.Till->ID; })
            .Tri(&F::Updating, "  ( Updating = 'Y' ) ", "  ( Updating = 'N' ) ",
                 [](const TTillUpdate& u) { return u.Updating == QLatin1String("Y"); })
            .Bound("Priority", ">=", &F::PriorityMin, [](const TTillUpdate& u) { return u.Priority; },
                   [](const F& f) { return f.PriorityMin > 0; })
            .Bound("Priority", "<=", &F::PriorityMax, [](const TTillUpdate& u) { return u.Priority; });
        return d;
    }();
    return d;
}

void TfltTillUpdate::Clear() { *this = TfltTillUpdate(); }

TTillUpdate* TmgrTillUpdate::ObjectByTillAndType(const TTill* till, int kind)
{
    Load();
    return Find([&](const TTillUpdate& u) { return till && u.Till->ID == till->ID && u.UpdateTypeID == kind; });
}

void TmgrTillUpdate::SortByPriorityDesc()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        auto* x = static_cast<const TTillUpdate*>(a);
        auto* y = static_cast<const TTillUpdate*>(b);
        return x->Priority != y->Priority ? y->Priority - x->Priority : x->ID - y->ID;
    });
}

// ---- Posting

namespace {

void Call(const QString& name, const QVariantList& args)
{
    TDatabaseDirector* director = BoDirector();
    if (!director)
        throw Exception(name + QStringLiteral(": no database"));
    Procedures().Call(*director, name, args);
}

} // namespace

void PostTillUpdateTill(int tillID, int kind, const QString& data)
{
    Call(QStringLiteral("sp_tblTillUpdate_AddTill"), {tillID, kind, data});
}

void PostTillUpdateTillPriority(int tillID, int kind, const QString& data, int priority)
{
    Call(QStringLiteral("sp_tblTillUpdate_AddTill_Priority"), {tillID, kind, data, priority});
}

void PostTillUpdateAll(int kind, const QString& data) { Call(QStringLiteral("sp_tblTillUpdate_Add"), {kind, data}); }

void PostTillUpdateLocation(int locationID, int kind, const QString& data, int priority)
{
    Call(QStringLiteral("sp_tblTillUpdate_AddLocation_Priority"), {locationID, kind, data, priority});
}

void TillUpdateZarodAvividodLocations(int kind, int priority, const QString& data)
{
    TmgrLocation locations;
    locations.Flt()->ZarodAvividodFilter = bfFilterYes;
    locations.Load();
    for (int i = 0; i < locations.GetCount(); ++i)
        PostTillUpdateLocation(locations.GetItem(i)->ID, kind, data, priority);
}

namespace {

void PostToList(TmgrTill& tills, int kind, const QString& data)
{
    tills.Load();
    for (int i = 0; i < tills.GetCount(); ++i)
        PostTillUpdateTill(tills.GetItem(i)->ID, kind, data);
}

} // namespace

void PostTillUpdate(int kind, int organizationID, const QString& data)
{
    TmgrTill tills;
    tills.Flt()->OrganizationID = organizationID;
    PostToList(tills, kind, data);
}

void PostTillUpdateDepartment(int kind, int departmentID, const QString& data)
{
    TmgrTill tills;
    tills.Flt()->DepartmentID = departmentID;
    PostToList(tills, kind, data);
}

// ---- Printer texts

QString GetPrinterExcapeCharacterText(const QString& text, int number, const QDateTime& now)
{
    const QLocale c = QLocale::c();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != QLatin1Char('~')) {
            out += ch;
            continue;
        }
        if (i + 1 >= text.size())
            break; // a trailing "~" is dropped
        const QChar code = text[++i];
        switch (code.unicode()) {
        case '3':
        case 'V': out += QString::number(number); break;
        case '4': out += c.toString(now, QStringLiteral("dd-MMM-yyyy")); break;
        case '5': out += c.toString(now, QStringLiteral("hh:mm ap")); break;
        case '6': out += c.toString(now, QStringLiteral("hh:mm:ss ap")); break;
        case '7': out += c.toString(now, QStringLiteral("HH:mm")); break;
        case 'E':
        case 'K':
        case 'P':
        case 'X': {
            // The rest of the line goes, with one line break and one more right behind it.
            qsizetype j = i + 1;
            while (j < text.size() && text[j] != QLatin1Char('\r') && text[j] != QLatin1Char('\n'))
                ++j;
            if (j >= text.size())
                return out;
            ++j;
            if (j < text.size() && (text[j] == QLatin1Char('\r') || text[j] == QLatin1Char('\n')))
                ++j;
            i = j - 1;
            break;
        }
        case 'R': return out;
        default: break; // unknown codes vanish
        }
    }
    return out;
}

int LocalPrinterPorts(int terminalTypeID)
{
    switch (terminalTypeID) {
    case 7: case 17: case 26: case 27: return 4;
    case 21: case 24: return 2;
    case 2: case 10: case 11: case 15: case 16: case 18: return 1;
    case 253: return 0;
    default: return 3;
    }
}

QStringList SplitReceiptText(const QString& text)
{
    constexpr qsizetype piece = 1022;
    QStringList pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype n = std::min(piece, text.size() - at);
        if (n == piece) {
            if (text[at + 1021] == QLatin1Char('\\'))
                n = 1021;
            else if (text[at + 1020] == QLatin1Char('\\'))
                n = 1020;
        }
        pieces << text.mid(at, n);
        at += n;
    }
    return pieces;
}

namespace {

struct TTarget {
    int TillID;
    int Port;
};

void QueueReceipt(const QList<TTarget>& targets, const QString& receipt)
{
    // Every row is made first, then all are saved in order.
    std::vector<std::unique_ptr<TTillUpdate>> rows;
    for (const TTarget& t : targets)
        for (const QString& part : SplitReceiptText(receipt)) {
            auto row = std::make_unique<TTillUpdate>();
            row->Till->ID = t.TillID;
            row->UpdateTypeID = 26;
            row->IDList = QStringLiteral("%1").arg(t.Port, 2, 10, QLatin1Char('0')) + part;
            row->Priority = 150;
            rows.push_back(std::move(row));
        }
    for (auto& row : rows)
        row->Save();
}

} // namespace

bool TillUpdateSendReceipt(TTill* till, const QString& receipt, bool findPrinter, bool firstPrinterOnly, int port)
{
    if (!findPrinter) {
        QueueReceipt({{till->ID, port}}, receipt);
        return true;
    }
    till->ActivateSubjects(true, true);
    till->Ports->SortByPortType();
    const int local = LocalPrinterPorts(till->TerminalType->ID);
    QList<TTarget> found;
    for (int type : {1, 9}) {
        if (type == 9 && firstPrinterOnly && !found.isEmpty())
            break;
        for (int i = 0; i < till->Ports->GetCount(); ++i) {
            TTillPort* p = till->Ports->GetItem(i);
            p->ActivateSubjects(true, false);
            const quint32 typeID = quint32(p->PortType->ID);
            if (p->PortNumber > local) {
                if (int((typeID >> 16) & 0xFF) != type)
                    continue;
                TTill target;
                target.LogicalID = int(typeID & 0xFFFF);
                target.LoadByKey = true;
                target.Load();
                found << TTarget{target.DB()->IsLoaded() ? target.ID : 0, int(typeID >> 24)};
            } else {
                if (int(typeID & 0xFF) != type)
                    continue;
                found << TTarget{till->ID, p->PortNumber};
            }
            if (firstPrinterOnly)
                break;
        }
    }
    if (found.isEmpty())
        found << TTarget{till->ID, 99};
    QueueReceipt(found, receipt);
    return true;
}

bool TillUpdateNameExists(int id, const QString& text) { return Exists<TTillUpdate>(id, QStringLiteral("IDList"), text); }

} // namespace bv
