#pragma once
// The mapper of a business object or of a list manager: builds its statements, loads and saves
// it on the "GLOBAL" database. A thing's mapper names its table and columns and gives its values;
// every value reaches the database as a bound parameter.

#include "framework/bo_object.h"
#include "framework/bo_sql.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

namespace bv {

class TBASEObjectManager;
class TManagerThread;

enum TPersistentState {
    psNew = 0, psLoaded = 1, psChanged = 2,
    psDeleted = 3,          // removed after being stored: deleted at the next save
    psLogicallyDeleted = 4, // removed before being stored: nothing is written
    psLoadErr = 5, psSaveErr = 6,
};

class TBASEObjectDB : public TABSTRACTObject {
public:
    explicit TBASEObjectDB(TBASEObject* owner);
    explicit TBASEObjectDB(TBASEObjectManager* owner);
    ~TBASEObjectDB() override;

    TBASEObject* OwnerObject() const { return object_; }
    TBASEObjectManager* OwnerManager() const { return manager_; }
    void SetOwner(TBASEObject* owner) { object_ = owner; }

    // What a thing's mapper supplies.
    virtual QString TableName() const = 0;
    // Column names in the mapper's order, and the values of the owner in the same order.
    virtual void SetFieldStrings(QStringList& fields) const;
    virtual void SetObjectStrings(QVariantList& values) const;
    // What an update writes (base: what an insert writes); a column written only with the row's
    // insert is left out here.
    virtual void SetUpdateFieldStrings(QStringList& fields) const { SetFieldStrings(fields); }
    virtual void SetUpdateObjectStrings(QVariantList& values) const { SetObjectStrings(values); }
    // The columns a select reads (base: those of SetFieldStrings).
    virtual void SetSelectFieldStrings(QStringList& fields) const { SetFieldStrings(fields); }
    // A select giving the ID of a stored duplicate of the owner, or nothing.
    virtual void SetValidateStrings(BoSql& sql) const;
    virtual void GetWhereSQL(BoSql& sql) const;
    virtual void GetWhereFilterSQL(BoSql& sql) const;
    virtual void GetOrderSQL(BoSql& sql) const;
    virtual void GetAuditDeleteSQL(BoSql& sql) const;
    // Reads "ID" into the owner and marks it loaded; overrides read their columns after it.
    virtual void LoadObject(const TBASEQuery& query);
    // For a manager's mapper: a new object from one row (the typed Add, then its LoadObject).
    virtual TBASEObject* NextObject(const TBASEQuery& query);
    virtual TIDGenerationType DBDIDGenType() const;
    // Key mode 5; the base takes spGenUniqueTableID.
    virtual int GenerateNewIDFromStoredProcedure();
    virtual void AfterInsert() {}
    virtual void AfterUpdate() {}
    virtual void BeforeDelete() {}

    // Statement builders.
    BoSql GetSelectSQL() const;
    BoSql GetCreateSQL(bool withID) const;
    BoSql GetUpdateSQL() const;
    BoSql GetDeleteSQL() const;

    void Assign(const TBASEObjectDB* source);
    void Load();
    void Save();
    void Update();
    void Delete();
    int GenerateNewID();

    // Helper queries.
    BoQueryPtr ExecuteSQL(const BoSql& sql);
    int DataInstancesWhereSQL(const BoSql& conditions);
    int GetIntegerFieldUnused(const QString& column, int low, int high, const QString& extraCondition);
    int GetIntegerFieldMax(const QString& column, const BoSql& condition);
    int GetLastIDCreated();
    QStringList GetStringFieldUniqueList(const QString& column);

    QString GetDirectorCode() const { return QStringLiteral("GLOBAL"); }

    TPersistentState PersistentState() const { return state_; }
    bool IsLoaded() const { return state_ == psLoaded; }
    bool IsNotLoaded() const { return state_ != psLoaded; }
    bool IsNew() const { return state_ == psNew; }
    bool IsChanged() const { return state_ == psChanged; }
    bool IsDeleted() const { return state_ == psDeleted || state_ == psLogicallyDeleted; }
    bool IsSingleObject() const { return object_ != nullptr; }
    void SetNew() { state_ = psNew; }
    void SetChanged();
    void SetLoaded();
    void SetDeleted();
    void SetUnDeleted();
    void SetLoadError() { state_ = psLoadErr; }

    // Change tracking: the table changed on the server after this mapper's last load
    // (never loaded: after this process last loaded any row of the table).
    bool IsDirty() const;
    void SetDirty();
    QDateTime LastLoad() const { return lastLoad_; }

    bool AuditDelete = false;
    bool IncludeIDInInsert = false;
    int UnusedIDLow = 1;
    int UnusedIDHigh = 999999999;
    bool Quiet = false;
    // Names the loader in query labels and logs; the database is always "GLOBAL".
    QString LoaderLabel;
    TManagerThread* LoaderThread = nullptr;

protected:
    // Logical deletes for GetAuditDeleteSQL overrides: the code "DELETED", or IsDeleted 'Y'.
    void GetAuditDeleteSQLCode(BoSql& sql) const;
    void GetAuditDeleteSQLIsDeleted(BoSql& sql) const;
    int OwnerID() const { return object_ ? object_->ID : 0; }

private:
    QString QueryLabel() const;
    void LoadSingle();
    void LoadList();
    void Insert();

    TBASEObject* object_ = nullptr;
    TBASEObjectManager* manager_ = nullptr;
    TPersistentState state_ = psNew;
    QDateTime lastLoad_;
};

} // namespace bv
