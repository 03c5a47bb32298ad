#pragma once
// What the system settings dialog needs of the update-file services: writing the site's
// master data to an update file and reading one back. The update-file folder's module (or
// the program) provides it in the service registry; without it the dialog's buttons log
// "No handler for ..." and do nothing.

#include <QString>
#include <array>

class QWidget;

namespace bv {

class ListStruct;

// The include switches in their order: keypads, stock, PLUs, clerks, members, tax,
// categories, locations, terminals, system.
using TRPLIncludes = std::array<bool, 10>;

class IRPLFileServices {
public:
    virtual ~IRPLFileServices() = default;
    // `location`, `keypad`: a site export's location and keypad (0 none); the last two
    // arguments of the export are passed as 0.
    virtual void ExportRPLFile(const QString& fileName, const TRPLIncludes& includes, int location, int keypad) = 0;
    // Reads the file into the program's tables and settings record; `taxes` is the
    // program's tax table.
    virtual void ImportRPLFile(QWidget* dialog, ListStruct* taxes, const QString& fileName,
                               const TRPLIncludes& includes) = 0;
};

} // namespace bv
