#pragma once
// The program's till data downloads (`IDownloads`): requests from the links become jobs
// of the downloads worker. Kinds not built here keep the links' "No handler" line.

#include "downloads/downloads_worker.h"
#include "downloads/file_mode_driver.h"
#include "downloads/code_file.h"
#include "downloads/location_settings.h"
#include "downloads/category_download.h"
#include "downloads/product_download.h"
#include "downloads/prompts.h"
#include "downloads/sql_update.h"
#include "links/link_services.h"

#include <QObject>
#include <memory>

namespace bv {

class TDownloads : public QObject, public IDownloads {
    Q_OBJECT
public:
    explicit TDownloads(ISendPath& path = QueueSendPath(), QObject* parent = nullptr);
    ~TDownloads() override;

    void Start();
    void Stop();
    // Where a stock terminal's location list is asked for (database mode); none: "No handler".
    void SetRequestServices(IRequestServices* services);

    bool HasSelectedUpdates(quint16 till) override;
    bool SendCheckedFlags(const KDMStruct& entry, quint16 cursor, quint16 till, bool& started) override;
    void SendSeatConfig(quint16 till, quint16 locationID, const KDMStruct& entry) override;
    void SendKeypadUpdate(quint16 till, qint32 keypadID, bool change, const KDMStruct& entry) override;
    void DatabaseRequest(quint16 code, TDispatchContext& message) override;
    void MessageSendFailed(quint16 till, qint32 kind) override;
    void SetPLUEnabled(bool enable, bool category, quint16 till, qint32 id, const KDMStruct& entry) override;

    // The product download as a worker step (the location's family list read on the worker).
    TDownloadStep ProductStep(TProductInput input);
    TDownloadStep CategoryStep(TCategoryInput input);
    // A changed family's list is read again at its next download (product editor, import).
    void DropFamily(int family);
    // Every family's list is read again ("Clear cache" of the terminal manager).
    void DropFamilies();

    // The location settings download as a worker step (seat items read on the worker).
    TDownloadStep LocationSettingsStep(TLocationSettingsInput input);
    // A location change in database mode: the location and its records, all on the worker.
    TDownloadJob DatabaseLocationJob(quint16 till, const KDMStruct& entry, int number);
    // A keypad change in database mode: the keypad built from the database on the worker, on
    // a copy of the till's record.
    TDownloadJob DatabaseKeypadJob(quint16 till, const KDMStruct& entry, qint32 keypad);
    // The prompts and the code file as worker steps (their starts come from the update drivers).
    static TDownloadStep PromptStep(TPromptInput input);
    static TDownloadStep CodeFileStep(TCodeFileInput input);
    // The location's records for a location change in file mode: from the location table.
    bool MakeFileLocationInput(quint16 till, quint16 locationID, TLocationSettingsInput& input) const;

    TDownloadsWorker& Worker() { return *worker_; }
    TFileModeDriver& Driver() { return *driver_; }
    TSQLTillUpdates& SQLUpdates() { return *sql_; }
    QString LocalStore = QStringLiteral("Kestrum32DB");

private:
    void Finished(const TJobResult& result);
    template <class Input, class Send>
    TDownloadStep FamilyStep(qint32 kind, const char* name, Input input, Send send);

    std::unique_ptr<TDownloadsWorker> worker_;
    std::unique_ptr<TFileModeDriver> driver_;
    std::unique_ptr<TSQLTillUpdates> sql_;
    TFamilyData families_; // worker only
};

} // namespace bv
