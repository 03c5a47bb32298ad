#pragma once
// Workstations: every PC that runs the program against the site database is one row of
// tblWorkstation, named by its computer name. The gateway's director works out at start-up
// which one the running program is, and creates its row the first time.

#include "framework/bo_filter.h"
#include "framework/bo_manager.h"
#include "framework/bo_object.h"
#include "framework/bo_object_db.h"

#include <QString>

namespace bv {

class TWorkstation : public TBASEObject {
public:
    TWorkstation();
    std::unique_ptr<TBASEObject> Create() const override { return std::make_unique<TWorkstation>(); }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    QString DisplayString() const override { return ComputerName; }
    // The same computer name (exact text), whatever the key.
    bool ObjectMatch(const TBASEObject* other, const QString& key) const override;

    QString ComputerName;
    QString LanguageID;
    QString ComputerIP; // read, never written
};

class TWorkstationDB : public TBASEObjectDB {
public:
    using TBASEObjectDB::TBASEObjectDB;
    QString TableName() const override { return QStringLiteral("tblWorkstation"); }
    void SetFieldStrings(QStringList& fields) const override;
    // ComputerIP is read, never written.
    void SetSelectFieldStrings(QStringList& fields) const override;
    void SetObjectStrings(QVariantList& values) const override;
    void LoadObject(const TBASEQuery& query) override;
};

class TfltWorkstation : public TObjectFilter {};

class TmgrWorkstation : public TBASEObjectManager {
public:
    TmgrWorkstation();
    std::unique_ptr<TBASEObject> CreateObject() const override { return std::make_unique<TWorkstation>(); }
    TWorkstation* GetItem(int index) const { return static_cast<TWorkstation*>(TBASEObjectManager::GetItem(index)); }
    // Loads the list, then the first workstation of that name, case and outer blanks ignored.
    TWorkstation* ObjectByCode(const QString& name);
};

// Computer names compare with letter case and outer blanks ignored, on save as on look-up.
bool SameWorkstationName(const QString& a, const QString& b);
// True when a workstation other than `id` has this computer name.
bool WorkstationNameExists(int id, const QString& name);
// The ID of the workstation of that name (case and outer blanks ignored), 0 when none.
int WorkstationIDByName(const QString& name);

class TWorkstationDirector {
public:
    TWorkstationDirector();
    ~TWorkstationDirector();

    TWorkstation& Workstation() { return *workstation_; }
    QString GetName() const { return workstation_->ComputerName; }
    void SetName(const QString& name) { workstation_->ComputerName = name; }
    QString ServicePrefix() const { return servicePrefix_; }

    // This PC's name and address; the communications service is its own workstation "SERVICE_<name>".
    void Discover();
    void GenerateNameWinAPI();
    // Adopts the stored row of that name (case and outer blanks ignored), or inserts one.
    void Save();

    // What Discover reads (tests point these elsewhere).
    static QString (*ComputerNameSource)();
    static QString (*IPAddressSource)();
    static QString (*ExecutableNameSource)();

private:
    std::unique_ptr<TWorkstation> workstation_;
    QString servicePrefix_;
};

} // namespace bv
