#pragma once
// The module's way to the "GLOBAL" database: the director, and its procedures run so that a
// failure raises (the export turns it into the call's result).

#include <QString>
#include <QVariant>

namespace bv {

class TDatabaseDirector;

// Raises bv::Exception when no database is open.
TDatabaseDirector& GlobalDirector();
QVariant RunProcedure(const QString& name, const QVariantList& args);

} // namespace bv
