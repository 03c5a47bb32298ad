#pragma once
// List managers: an owned, locked list of business objects of one class, loaded by the
// manager's own mapper (filter and order), saved in list order.

#include "framework/bo_object.h"
#include "platform/threads.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace bv {

class TBASEObjectDB;
class TBASEObjectGUI;
class TObjectFilter;

enum TManagerState { msNew, msLoading, msLoaded, msChanged, msRefLoading, msRefLoaded, msRefMarked };

class TABSTRACTObjectManager : public TABSTRACTObject {
public:
    TABSTRACTObjectManager();
    ~TABSTRACTObjectManager() override;
    TABSTRACTObjectManager(const TABSTRACTObjectManager&) = delete;
    TABSTRACTObjectManager& operator=(const TABSTRACTObjectManager&) = delete;

    // Removed objects included.
    int GetCount() const;
    TBASEObject* GetItem(int index) const;
    // Frees every object, last first, and clears the loaded mark.
    virtual void Clear();
    // Sorts in place by a comparer giving negative, 0 or positive; equal items keep no order.
    void Sort(const std::function<int(const TBASEObject*, const TBASEObject*)>& comparer);
    // Takes ownership; links the object to this manager when it is one.
    TBASEObject* Append(std::unique_ptr<TBASEObject> object);

protected:
    virtual void OnCleared() {}
    mutable std::recursive_mutex listMutex_;
    std::vector<std::unique_ptr<TBASEObject>> items_;
};

class TBASEObjectManager : public TABSTRACTObjectManager {
public:
    TBASEObjectManager();
    ~TBASEObjectManager() override;

    // A new empty object of the list's class (the typed Add makes it and appends it).
    virtual std::unique_ptr<TBASEObject> CreateObject() const = 0;
    TBASEObject* Add();
    // Appends a copy of the object.
    TBASEObject* AddObject(const TBASEObject* object);

    void Load();
    void Reload();
    // Number of rows the manager's filter selects; 0 on failure.
    int LoadCount();
    void Save();

    void SetChanged();
    void SetNew();
    void SetAllNew();
    void SetAllRemoved();
    void SetAllUnremoved();
    bool IsChanged() const { return state_ == msChanged; }
    bool IsLoaded() const;
    TManagerState State() const { return state_; }
    // Frees and drops removed objects, from the end; nothing reaches the database.
    void StripRemoved();
    // Becomes the shared reference list of its thing: later loads reload only when its table changed.
    void SetAsReference();
    bool IsReference() const { return reference_; }

    int CountActual() const;
    TBASEObject* ObjectByID(int id) const;
    TBASEObject* ObjectByDisplayString(const QString& text) const;
    QString GetIDList() const;
    void SortByID();
    void SortByDisplayString();
    void Assign(const TBASEObjectManager* other);
    void AssignNew(const TBASEObjectManager* other);
    // Copies a reference object into this list when the manager's filter takes it.
    virtual void LoadFromReferenceObject(const TBASEObject* object);
    // The manager's in-memory test of its filter (base: every object).
    virtual bool FilterMatches(const TBASEObject* object) const;

    TBASEObjectDB* DB() const { return db_.get(); }
    TBASEObjectGUI* GUI() const { return gui_.get(); }
    TObjectFilter* Filter() const { return filter_.get(); }

    bool ReferenceFlag = false;
    // Keep the list sorted by ID after each load, and look IDs up by bisection.
    bool SortedByID = false;
    // Load without child lists.
    bool LoadSubjects = true;
    TBASEObjectManager* ReferenceList = nullptr;

protected:
    void SetParts(std::unique_ptr<TBASEObjectDB> db, std::unique_ptr<TBASEObjectGUI> gui,
                  std::unique_ptr<TObjectFilter> filter);
    void OnCleared() override;

private:
    std::unique_ptr<TBASEObjectDB> db_;
    std::unique_ptr<TBASEObjectGUI> gui_;
    std::unique_ptr<TObjectFilter> filter_;
    TManagerState state_ = msNew;
    bool reference_ = false;
    std::mutex loadMutex_;
};

// Loads a manager on a worker thread, handing each new object to the host in the main thread.
class TManagerThread : public TThread {
public:
    using UpdateProcedure = std::function<void(TBASEObject*)>;
    TManagerThread(TBASEObjectManager* manager, UpdateProcedure update);

    // Marks the object's mapper loaded and, unless terminated, runs the update in the main thread.
    void PerformUpdateProcedure(TBASEObject* object);

protected:
    void Execute() override;

private:
    TBASEObjectManager* manager_;
    UpdateProcedure update_;
};

} // namespace bv
