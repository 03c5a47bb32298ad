#pragma once
// The database's stored procedures and scalar functions, written once in C++ and
// registered by name. A procedure runs on the caller's director, so on the caller's
// connection and inside the caller's transaction; its arguments arrive typed and are
// bound as parameters wherever they reach SQL. Scalar functions used inside SELECTs are
// installed on every SQLite connection; on PostgreSQL the schema creates them.

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

struct sqlite3;

namespace bv {

class TDatabaseDirector;

// Returns the procedure's return value (invalid when it has none). Raises bv::Exception
// when it fails.
using TProcedure = std::function<QVariant(TDatabaseDirector& director, const QVariantList& args)>;
using TScalarFunction = std::function<QVariant(const QVariantList& args)>;

class TProcedureRegistry {
public:
    // argCount -1: any number.
    void Register(const QString& name, int argCount, TProcedure procedure);
    bool Contains(const QString& name) const;
    // Runs the procedure; an unknown name or a wrong argument count raises bv::Exception
    // and leaves a line in the activity log.
    QVariant Call(TDatabaseDirector& director, const QString& name, const QVariantList& args = {}) const;

    // A function for SQLite connections opened from now on.
    void RegisterScalarFunction(const QString& name, int argCount, TScalarFunction function);

    // A function that reads tables: one SELECT of one value with its arguments as ?1, ?2 ...,
    // run on the connection that calls it (NULL or no row gives 0). On PostgreSQL the schema
    // creates the same function.
    void RegisterQueryFunction(const QString& name, int argCount, const QString& select);

    struct Scalar {
        QByteArray name;
        int argCount;
        TScalarFunction function;
        QByteArray select; // a query function's SELECT; function is then empty
    };
    std::vector<Scalar> ScalarFunctions() const;

private:
    struct Entry {
        int argCount;
        TProcedure procedure;
    };
    mutable std::mutex mutex_;
    std::map<QString, Entry> procedures_; // lower-case name
    std::vector<Scalar> scalars_;
};

// The program's registry.
TProcedureRegistry& Procedures();

// Installs every registered scalar function on one SQLite connection.
void InstallSQLiteFunctions(sqlite3* db);

// The framework's own procedures (key helpers, table states) and functions; idempotent.
void RegisterFrameworkProcedures();

} // namespace bv
