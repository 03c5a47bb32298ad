#pragma once
// The base business object: an ID, its change state, its child lists (subjects), and the
// mapper (TBASEObjectDB) and helper (TBASEObjectGUI) that a thing's constructor creates.

#include <QList>
#include <QString>
#include <memory>

namespace bv {

class TBASEObjectDB;
class TBASEObjectGUI;
class TBASEObjectManager;

enum TObjectState { osNew = 0, osChanged = 1, osRemoved = 2 };

// none, uncreated (destroyed), created, activated (loaded), activated and locked.
enum TSubjectState { sbNone = 0, sbUncreated, sbCreated, sbActivated, sbActivatedLock };

// What Save of a new object does when its validation select finds the row already stored.
enum TInsertExists { ieIgnore = 0, ieUpdate = 1 };

class TABSTRACTObject {
public:
    virtual ~TABSTRACTObject() = default;
};

class TBASEObject : public TABSTRACTObject {
public:
    TBASEObject();
    // The second form: subjects start uncreated, and are created at once when asked.
    explicit TBASEObject(bool createSubjects);
    ~TBASEObject() override;
    TBASEObject(const TBASEObject&) = delete;
    TBASEObject& operator=(const TBASEObject&) = delete;

    int ID = 0;

    // Virtual operations, in the order things override them.
    virtual void LoadSubjects();
    virtual void CreateSubjects();
    virtual void DestroySubjects();
    // A new empty object of the same class (the class library's virtual constructor).
    virtual std::unique_ptr<TBASEObject> Create() const = 0;
    virtual void Assign(const TBASEObject* source);
    virtual void AssignSubjects(const TBASEObject* source);
    virtual void Load();
    virtual bool Save();
    virtual void SaveSubjects();
    virtual void Clear();
    virtual QString DisplayString() const;
    virtual void SetRemoved();
    virtual void SetSubjectsNew();
    virtual void SetSubjectsRemoved();
    virtual bool ObjectMatch(const TBASEObject* other, const QString& key) const;

    void AssignNew(const TBASEObject* source);
    void Reload();
    void MarkForReload() { reloadMarked_ = true; }
    bool IsMarkedForReload() const { return reloadMarked_; }
    void SetNew();
    void SetChanged();
    void SetUnRemoved();
    bool IsNew() const { return state_ == osNew; }
    bool IsChanged() const { return state_ == osChanged; }
    bool IsRemoved() const { return state_ == osRemoved; }
    bool IsNotRemoved() const { return state_ != osRemoved; }
    TObjectState State() const { return state_; }
    QString IDAsString() const { return QString::number(ID); }
    bool IDExistsInIDList(const QString& idList) const;

    // Creates and loads the child lists on demand; see the table in the folder's README.
    void ActivateSubjects(bool create, bool force);
    TSubjectState SubjectState() const { return subjectState_; }
    void SetSubjectState(TSubjectState state) { subjectState_ = state; }
    bool SubjectsExist() const { return subjectState_ == sbCreated || subjectState_ >= sbActivated; }

    TBASEObjectDB* DB() const { return db_.get(); }
    TBASEObjectGUI* GUI() const { return gui_.get(); }
    TBASEObjectManager* Manager() const { return manager_; }
    void SetManager(TBASEObjectManager* manager) { manager_ = manager; }

    // Set by constructors of reference things; no shared cache is built, so Load reads the database.
    bool ReferenceFlag = false;
    // A caller sets the key value and this flag so that the mapper's GetWhereSQL selects by it.
    bool LoadByKey = false;
    bool& LoadByLogicalID() { return LoadByKey; }
    TInsertExists InsertExists = ieIgnore;
    // Link to the unit's shared reference list; the framework does not read it.
    TBASEObjectManager* ReferenceList = nullptr;

protected:
    void SetParts(std::unique_ptr<TBASEObjectDB> db, std::unique_ptr<TBASEObjectGUI> gui);

private:
    friend class TBASEObjectDB;
    TObjectState state_ = osNew;
    TSubjectState subjectState_ = sbNone;
    bool reloadMarked_ = false;
    TBASEObjectManager* manager_ = nullptr;
    std::unique_ptr<TBASEObjectDB> db_;
    std::unique_ptr<TBASEObjectGUI> gui_;
};

// No shared cache of reference things is built: the first reference load says so, once.
void WarnNoSharedCache();

// The numbers of a comma-separated list; entries that are not numbers >= 0 are skipped.
QList<int> ParseIDList(const QString& idList);
// True when `id` is one of them.
bool IDInIDList(int id, const QString& idList);

} // namespace bv
