#pragma once
// The local store of file mode: one SQLite file in the store's folder holding the site's
// working tables (clerks, tips, tag bands, open tables, seats, takings, job codes, stock
// movements ...). Its shape is declared by the numbered steps of db/local/ (built in as
// ":/db/local"); every start brings the store to that shape in place and records the
// steps in the store's own version table, tblLocalStoreVersion.

#include "shell/shell_seams.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace bv {

// What one pass did; a store already in shape gives an empty report.
struct TLocalStoreReport {
    QStringList Created;  // tables made, with their seed rows
    QStringList Upgraded; // tables that got columns or indexes, or were rebuilt
    QStringList Failed;   // tables left as they were (logged; tried again next start)
    bool NewerStore = false; // written by a newer program: left untouched
};

// Brings the store on `db` to the shape of the steps in `folder`. Each table is handled on
// its own: one that fails is rolled back and logged, the rest go on. Columns whose type
// class differs, and a key that is not the declared one, are converted by rebuilding the
// table, copying every row by column name; columns the steps do not know are kept.
TLocalStoreReport UpgradeLocalStore(QSqlDatabase& db, const QString& folder = QStringLiteral(":/db/local"));

// The highest step recorded in the store; 0 when none.
int LocalStoreVersion(QSqlDatabase& db);

// The shell's seam for the local store: brings the store open on `connection` up to date.
class TLocalStore final : public ILocalStore {
public:
    explicit TLocalStore(QString connection = QStringLiteral("Kestrum32DB")) : connection_(std::move(connection)) {}
    void BuildLocalStore() override;

private:
    QString connection_;
};

} // namespace bv
