#include "updatefiles/master_mirror.h"

#include "core/list_struct.h"
#include "core/master_tables.h"
#include "platform/text8.h"
#include "updatefiles/mirror_op.h"

#include <cstring>

namespace bv {

namespace {

// The id-and-name tables: tblTill, tblGroup, tblLocation, tblMedia and tblMemberType.
TCommonMirror NamedTable(const QString& table, const QString& column)
{
    return {table, QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(table, column),
            QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (?, ?)").arg(table, column),
            QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table)};
}

bool MirrorNamed(QSqlDatabase& db, const char* operation, const QString& table, const QString& column, quint32 id,
                 const QString& name, quint32 formerId)
{
    return RunCommonMirror(db, operation, NamedTable(table, column), id, formerId, {name, id}, {id, name});
}

bool DeleteAll(QSqlDatabase& db, const char* operation, const QString& table)
{
    return MirrorOp(operation, [&] {
        RunStore(db, table, QStringLiteral("DELETE FROM %1").arg(table));
        return true;
    });
}

QString PluUpdateSql()
{
    QString sql = QStringLiteral("UPDATE tblPLU SET Description = ?, CategoryID = ?, Barcode = ?");
    for (int n = 1; n <= 50; ++n)
        sql += QStringLiteral(", PLV%1 = ?").arg(n);
    return sql + QStringLiteral(", Cost = ? WHERE ID = ?");
}

QString PluInsertSql()
{
    QString sql = QStringLiteral("INSERT INTO tblPLU (ID, Description, CategoryID, Barcode");
    for (int n = 1; n <= 50; ++n)
        sql += QStringLiteral(", PLV%1").arg(n);
    return sql + QStringLiteral(", Cost) VALUES (?") + QStringLiteral(", ?").repeated(54) + ')';
}

} // namespace

bool SQLMirrorTill(QSqlDatabase& db, const TillStruct& r, quint32 formerId)
{
    return MirrorNamed(db, "SQLMirrorTill", QStringLiteral("tblTill"), QStringLiteral("Description"), r.Number,
                       ReadField(r.Name), formerId);
}

bool SQLMirrorGroup(QSqlDatabase& db, const GroupStruct& r, quint32 formerId)
{
    return MirrorNamed(db, "SQLMirrorGroup", QStringLiteral("tblGroup"), QStringLiteral("Description"), r.ID,
                       ReadField(r.Name), formerId);
}

bool SQLMirrorLocation(QSqlDatabase& db, const AreaStruct& r, quint32 formerId)
{
    return MirrorNamed(db, "SQLMirrorLocation", QStringLiteral("tblLocation"), QStringLiteral("Description"), r.ID,
                       ReadField(r.Name), formerId);
}

bool SQLMirrorMedia(QSqlDatabase& db, const MediaStruct& r, quint32 formerId)
{
    return MirrorNamed(db, "SQLMirrorMedia", QStringLiteral("tblMedia"), QStringLiteral("Description"), r.ID,
                       ReadField(r.Name), formerId);
}

bool SQLMirrorMemberType(QSqlDatabase& db, const MemberTypeStruct& r, quint32 formerId)
{
    return MirrorNamed(db, "SQLMirrorMemberType", QStringLiteral("tblMemberType"), QStringLiteral("Name"), r.ID,
                       ReadField(r.Name), formerId);
}

bool SQLMirrorCategory(QSqlDatabase& db, const CategoryStruct& r, quint32 formerId)
{
    static const TCommonMirror sql{
        QStringLiteral("tblCategory"),
        QStringLiteral("UPDATE tblCategory SET Description = ?, GroupID = ?, Instruction = ? WHERE ID = ?"),
        QStringLiteral("INSERT INTO tblCategory (ID, Description, GroupID, Instruction) VALUES (?, ?, ?, ?)"),
        QStringLiteral("DELETE FROM tblCategory WHERE ID = ?")};
    const QString name = ReadField(r.Name);
    return RunCommonMirror(db, "SQLMirrorCategory", sql, r.ID, formerId, {name, r.GroupID, r.Instruction, r.ID},
                           {r.ID, name, r.GroupID, r.Instruction});
}

double ClerkTypeHourlyRate(const ClerkTypeStruct& r)
{
    double rate = 0;
    std::memcpy(&rate, reinterpret_cast<const char*>(&r) + 192, sizeof rate);
    return rate;
}

QString ClerkTypeColour(const ClerkTypeStruct& r)
{
    return ReadField(reinterpret_cast<const char*>(&r) + 200, 30);
}

bool SQLMirrorClerkType(QSqlDatabase& db, const ClerkTypeStruct& r, quint32 formerId)
{
    static const TCommonMirror sql{
        QStringLiteral("tblClerkType"),
        QStringLiteral("UPDATE tblClerkType SET Description = ?, HourlyRate = ?, Color = ? WHERE ID = ?"),
        QStringLiteral("INSERT INTO tblClerkType (ID, Description, HourlyRate, Color) VALUES (?, ?, ?, ?)"),
        QStringLiteral("DELETE FROM tblClerkType WHERE ID = ?")};
    const QString name = ReadField(r.Name);
    const double rate = ClerkTypeHourlyRate(r);
    const QString colour = ClerkTypeColour(r);
    return RunCommonMirror(db, "SQLMirrorClerkType", sql, r.ID, formerId, {name, rate, colour, r.ID},
                           {r.ID, name, rate, colour});
}

bool SQLDeleteAllPLU(QSqlDatabase& db) { return DeleteAll(db, "SQLDeleteAllPLU", QStringLiteral("tblPLU")); }
bool SQLDeleteAllCustomers(QSqlDatabase& db) { return DeleteAll(db, "SQLDeleteAllCustomers", QStringLiteral("tblCustomer")); }
bool SQLDeleteAllMemberTypes(QSqlDatabase& db)
{
    return DeleteAll(db, "SQLDeleteAllMemberTypes", QStringLiteral("tblMemberType"));
}
bool SQLDeleteAllCategories(QSqlDatabase& db)
{
    return DeleteAll(db, "SQLDeleteAllCategories", QStringLiteral("tblCategory"));
}
bool SQLDeleteAllTills(QSqlDatabase& db) { return DeleteAll(db, "SQLDeleteAllTills", QStringLiteral("tblTill")); }
bool SQLDeleteAllGroups(QSqlDatabase& db) { return DeleteAll(db, "SQLDeleteAllGroups", QStringLiteral("tblGroup")); }
bool SQLDeleteAllLocations(QSqlDatabase& db)
{
    return DeleteAll(db, "SQLDeleteAllLocations", QStringLiteral("tblLocation"));
}
bool SQLDeleteAllMedia(QSqlDatabase& db) { return DeleteAll(db, "SQLDeleteAllMedia", QStringLiteral("tblMedia")); }
bool SQLDeleteAllPLV(QSqlDatabase& db) { return DeleteAll(db, "SQLDeleteAllPLV", QStringLiteral("tblPLV")); }

bool SQLRemirrorTable(QSqlDatabase& db, const std::function<bool(QSqlDatabase&)>& deleteAll,
                      const std::function<bool()>& mirrorAll)
{
    return MirrorOp("SQLRemirrorTable", [&] { return InStoreTransaction(db, [&] { return deleteAll(db) && mirrorAll(); }); });
}

bool SQLMirrorPLU(QSqlDatabase& db, const ProdStruct& r, quint32 formerId)
{
    static const TCommonMirror sql{QStringLiteral("tblPLU"), PluUpdateSql(), PluInsertSql(),
                                   QStringLiteral("DELETE FROM tblPLU WHERE ID = ?")};
    const QString name = ReadField(r.Name);
    const QString barcode = ReadField(r.Codes);
    QVariantList prices;
    for (qint32 p : r.Prices)
        prices << p;
    const QVariantList update = QVariantList{name, r.Category, barcode} + prices + QVariantList{r.Cost, r.ID};
    const QVariantList insert = QVariantList{r.ID, name, r.Category, barcode} + prices + QVariantList{r.Cost};
    return RunCommonMirror(db, "SQLMirrorPLU", sql, r.ID, formerId, update, insert);
}

bool SQLMirrorPLV(QSqlDatabase& db, const QString& name, qint32 alias, quint32 rowId, quint32 formerId, float percentage,
                  qint32 priceLevel)
{
    const QString table = QStringLiteral("tblPLV");
    static const TCommonMirror withAlias{
        table, QStringLiteral("UPDATE tblPLV SET Description = ?, Alias = ?, Percentage = ?, PLV = ? WHERE ID = ?"),
        QStringLiteral("INSERT INTO tblPLV (ID, Description, Alias, Percentage, PLV) VALUES (?, ?, ?, ?, ?)"),
        QStringLiteral("DELETE FROM tblPLV WHERE ID = ?")};
    static const TCommonMirror keepAlias{
        table, QStringLiteral("UPDATE tblPLV SET Description = ?, Percentage = ?, PLV = ? WHERE ID = ?"),
        withAlias.Insert, withAlias.Delete};
    // The percentage as the two decimals the row shows: 12.5 stays 12.5, not 12.5000002.
    const double percent = QString::number(double(percentage), 'f', 2).toDouble();
    const QVariantList insert{rowId, name, alias > 0 ? alias : 0, percent, priceLevel};
    if (alias >= 0)
        return RunCommonMirror(db, "SQLMirrorPLV", withAlias, rowId, formerId,
                               {name, alias, percent, priceLevel, rowId}, insert);
    return RunCommonMirror(db, "SQLMirrorPLV", keepAlias, rowId, formerId, {name, percent, priceLevel, rowId}, insert);
}

bool SQLMirrorAllPLV(QSqlDatabase& db, const ListStruct* names, const ListStruct* discounts)
{
    bool all = true;
    const auto level = [&](quint16 id, const QString& fallback) {
        PriceLevelNameStruct r{};
        QString name = fallback;
        if (names && names->GetRecord(id, &r) && r.ID == id)
            name = ReadField(r.Name);
        all = SQLMirrorPLV(db, name, 0, id, 0, 0, 0) && all;
    };
    for (quint16 n = 1; n <= 50; ++n)
        level(n, QStringLiteral("Price Level %1").arg(n));
    level(499, QStringLiteral("Open"));
    level(500, QStringLiteral("Zero"));
    if (discounts) {
        quint32 cursor = 0;
        discounts->StartIteration(cursor);
        while (const char* p = discounts->GetNextPtr(cursor)) {
            DiscountTypeStruct d;
            std::memcpy(&d, p, sizeof d);
            if (d.ID == 0)
                continue;
            all = SQLMirrorPLV(db, ReadField(d.Name), 0, 500u + d.ID, 0, float(d.Percentage), d.PriceLevel) && all;
        }
    }
    return all;
}

bool SQLMirrorAllPLV(QSqlDatabase& db)
{
    return SQLMirrorAllPLV(db, Tables().PriceLevelNames, Tables().DiscountTypes);
}

bool SQLMirrorCustomer(QSqlDatabase& db, const CustomerStruct& r, quint32 formerId)
{
    const QString table = QStringLiteral("tblCustomer");
    const QString name = ReadField(r.Name), address = ReadField(r.Address), phoneH = ReadField(r.PhoneH),
                  phoneW = ReadField(r.PhoneW);
    const QVariantList columns{name,       address,         phoneH,  phoneW,   r.MemberID, r.MemberActive,
                               r.Points,   r.MemberType,    r.AccountActive, r.Limit, r.Balance};
    return MirrorOp("SQLMirrorCustomer", [&] {
        if (r.ID == 0) {
            RunStore(db, table, QStringLiteral("DELETE FROM tblCustomer WHERE ID = ?"), {formerId});
            return true;
        }
        const QString update = QStringLiteral("UPDATE tblCustomer SET Name = ?, Address = ?, PhoneH = ?, PhoneW = ?, "
                                              "MemberID = ?, MemberActive = ?, Points = ?, MemberType = ?, "
                                              "AccountActive = ?, \"Limit\" = ?, Balance = ? WHERE ID = ?");
        if (RunStore(db, table, update, columns + QVariantList{r.ID}).numRowsAffected() > 0)
            return true;
        // A member a sale posted to before the record was mirrored: that row becomes the record's.
        if (r.MemberID != 0 &&
            RunStore(db, table, QStringLiteral("UPDATE tblCustomer SET ID = ? WHERE ID IS NULL AND MemberID = ?"),
                     {r.ID, r.MemberID})
                    .numRowsAffected() > 0) {
            RunStore(db, table, update, columns + QVariantList{r.ID});
            return true;
        }
        RunStore(db, table,
                 QStringLiteral("INSERT INTO tblCustomer (ID, Name, Address, PhoneH, PhoneW, MemberID, MemberActive, "
                                "Points, MemberType, AccountActive, \"Limit\", Balance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?)"),
                 QVariantList{r.ID} + columns);
        return true;
    });
}

bool SQLSetCustomerPoints(QSqlDatabase& db, quint32 member, double points)
{
    return MirrorOp("SQLSetCustomerPoints", [&] {
        rows::SetCustomerPoints(db, member, points);
        return true;
    });
}

bool SQLSetCustomerBalance(QSqlDatabase& db, quint32 member, double balance)
{
    return MirrorOp("SQLSetCustomerBalance", [&] {
        rows::SetCustomerBalance(db, member, balance);
        return true;
    });
}

} // namespace bv
