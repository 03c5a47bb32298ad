// The folder's module, listed in shell/program_services.cpp.
#include "core/rpl_files.h"
#include "core/settings_record.h"
#include "platform/service_registry.h"
#include "updatefiles/boot_log.h"
#include "updatefiles/rpl_export.h"
#include "updatefiles/rpl_reader.h"

namespace bv {

namespace {

// The import and export of update files, for the system settings dialog.
class TRPLFiles final : public IRPLFiles {
public:
    bool ImportRPLFile(const QString& path, const std::array<bool, 10>& categories) override
    {
        return bv::ImportRPLFile(path, categories);
    }
    bool ExportRPLFile(const QString& fileName, const std::array<bool, 10>& categories, quint16 locationId,
                       quint16 keypadId, bool overwrite) override
    {
        TRPLExportOptions options;
        options.FileName = fileName;
        options.Categories = categories;
        options.LocationID = locationId;
        options.KeypadID = keypadId;
        options.Overwrite = overwrite;
        return bv::ExportRPLFile(options);
    }
};

// File mode: the boots the tills report go to the local store's mirror.
class TUpdateFilesModule final : public TModule {
public:
    const char* Name() const override { return "updatefiles"; }
    void Init(TServiceRegistry& r) override
    {
        if (!IsDatabaseMode())
            r.Provide<IBootLog>(&bootLog_);
        r.Provide<IRPLFiles>(&files_);
    }

private:
    TBootLogMirror bootLog_;
    TRPLFiles files_;
};

} // namespace

std::unique_ptr<TModule> UpdateFilesModule()
{
    return std::make_unique<TUpdateFilesModule>();
}

} // namespace bv
