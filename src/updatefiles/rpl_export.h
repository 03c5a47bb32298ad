#pragma once
// Writing the site's master data as an update text file that documents itself and reads
// back unchanged: up to eleven sections, each a comment block of its record formats and
// then its records, lines ending CR LF.

#include "updatefiles/rpl_dispatch.h"

#include <QString>

namespace bv {

class IProductNotes;

struct TRPLExportOptions {
    QString FileName;               // a relative name is taken in the program folder
    TRPLCategories Categories{};    // keypads ... system, as the import's switches
    quint16 LocationID = 0;         // one location to write first; 0 none
    quint16 KeypadID = 0;           // one keypad to write first; 0 none
    bool Overwrite = false;         // replace an existing file without asking
};

// Where the data comes from; the program's tables, settings and local store by default.
struct TRPLExportSource {
    MasterTables* Tables = nullptr;
    SystemSettingsStruct* Settings = nullptr;
    QString Store = QStringLiteral("Kestrum32DB");
    IProductNotes* Notes = nullptr; // the registry's when null
};

// Writes the file whole beside its name and renames it into place, owner-only. True when
// written, and when the user declined to overwrite an existing file (left as it was);
// false, logged, when it could not be written (any earlier file left as it was).
bool ExportRPLFile(const TRPLExportOptions& options, const TRPLExportSource& source = {});

} // namespace bv
