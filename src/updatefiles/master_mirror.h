#pragma once
// The SQL copy of the master tables in the local store: each saved record brought into its
// row (update on its key, insert when none was updated), a record of key 0 deleting the
// row of its former id, whole tables emptied, and a table emptied and mirrored again in
// one transaction. Each operation answers true when every statement ran.

#include "core/record_layouts.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace bv {

class ListStruct;

bool SQLMirrorTill(QSqlDatabase& db, const TillStruct& record, quint32 formerId);
bool SQLMirrorGroup(QSqlDatabase& db, const GroupStruct& record, quint32 formerId);
bool SQLMirrorLocation(QSqlDatabase& db, const AreaStruct& record, quint32 formerId);
bool SQLMirrorMedia(QSqlDatabase& db, const MediaStruct& record, quint32 formerId);
bool SQLMirrorCategory(QSqlDatabase& db, const CategoryStruct& record, quint32 formerId);
bool SQLMirrorMemberType(QSqlDatabase& db, const MemberTypeStruct& record, quint32 formerId);
bool SQLMirrorClerkType(QSqlDatabase& db, const ClerkTypeStruct& record, quint32 formerId);

// A clerk type's hourly rate and colour name, kept in the record after its access profile.
double ClerkTypeHourlyRate(const ClerkTypeStruct& record);
QString ClerkTypeColour(const ClerkTypeStruct& record);

bool SQLDeleteAllPLU(QSqlDatabase& db);
bool SQLDeleteAllCustomers(QSqlDatabase& db);
bool SQLDeleteAllMemberTypes(QSqlDatabase& db);
bool SQLDeleteAllCategories(QSqlDatabase& db);
bool SQLDeleteAllTills(QSqlDatabase& db);
bool SQLDeleteAllGroups(QSqlDatabase& db);
bool SQLDeleteAllLocations(QSqlDatabase& db);
bool SQLDeleteAllMedia(QSqlDatabase& db);
bool SQLDeleteAllPLV(QSqlDatabase& db);

// Empties the table through `deleteAll`, then `mirrorAll` writes every record again, all
// in one transaction: when either fails the old rows stay.
bool SQLRemirrorTable(QSqlDatabase& db, const std::function<bool(QSqlDatabase&)>& deleteAll,
                      const std::function<bool()>& mirrorAll);

bool SQLMirrorPLU(QSqlDatabase& db, const ProdStruct& record, quint32 formerId);
// A price level, special level or discount type as row `rowId` of tblPLV (0 deletes
// `formerId`); a negative alias leaves the stored alias and inserts 0.
bool SQLMirrorPLV(QSqlDatabase& db, const QString& name, qint32 alias, quint32 rowId, quint32 formerId, float percentage,
                  qint32 priceLevel);
// Every row of tblPLV again: levels 1-50 (unnamed ones "Price Level n"), 499 "Open", 500
// "Zero", each discount type d as 500 + d. Goes on past a failed row; false when one failed.
bool SQLMirrorAllPLV(QSqlDatabase& db, const ListStruct* priceLevelNames, const ListStruct* discountTypes);
bool SQLMirrorAllPLV(QSqlDatabase& db); // from the master tables
bool SQLMirrorCustomer(QSqlDatabase& db, const CustomerStruct& record, quint32 formerId);
// A member's points or balance after a sale; a member without a row changes nothing.
bool SQLSetCustomerPoints(QSqlDatabase& db, quint32 member, double points);
bool SQLSetCustomerBalance(QSqlDatabase& db, quint32 member, double balance);

} // namespace bv
