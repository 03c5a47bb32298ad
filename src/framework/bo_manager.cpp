#include "framework/bo_manager.h"

#include "framework/bo_filter.h"
#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"
#include "core/activity_log.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>

namespace bv {

// ---- TABSTRACTObjectManager

TABSTRACTObjectManager::TABSTRACTObjectManager() = default;

TABSTRACTObjectManager::~TABSTRACTObjectManager()
{
    std::lock_guard lock(listMutex_);
    while (!items_.empty())
        items_.pop_back();
}

int TABSTRACTObjectManager::GetCount() const
{
    std::lock_guard lock(listMutex_);
    return int(items_.size());
}

TBASEObject* TABSTRACTObjectManager::GetItem(int index) const
{
    std::lock_guard lock(listMutex_);
    return index >= 0 && index < int(items_.size()) ? items_[std::size_t(index)].get() : nullptr;
}

void TABSTRACTObjectManager::Clear()
{
    {
        std::lock_guard lock(listMutex_);
        while (!items_.empty())
            items_.pop_back();
    }
    OnCleared();
}

void TABSTRACTObjectManager::Sort(const std::function<int(const TBASEObject*, const TBASEObject*)>& comparer)
{
    std::lock_guard lock(listMutex_);
    std::sort(items_.begin(), items_.end(),
              [&](const auto& a, const auto& b) { return comparer(a.get(), b.get()) < 0; });
}

TBASEObject* TABSTRACTObjectManager::Append(std::unique_ptr<TBASEObject> object)
{
    TBASEObject* raw = object.get();
    if (auto* self = dynamic_cast<TBASEObjectManager*>(this))
        raw->SetManager(self);
    std::lock_guard lock(listMutex_);
    items_.push_back(std::move(object));
    return raw;
}

// ---- TBASEObjectManager

TBASEObjectManager::TBASEObjectManager() = default;
TBASEObjectManager::~TBASEObjectManager() = default;

void TBASEObjectManager::SetParts(std::unique_ptr<TBASEObjectDB> db, std::unique_ptr<TBASEObjectGUI> gui,
                                  std::unique_ptr<TObjectFilter> filter)
{
    db_ = std::move(db);
    gui_ = std::move(gui);
    filter_ = std::move(filter);
}

void TBASEObjectManager::OnCleared()
{
    if (db_)
        db_->SetNew();
}

TBASEObject* TBASEObjectManager::Add() { return Append(CreateObject()); }

TBASEObject* TBASEObjectManager::AddObject(const TBASEObject* object)
{
    TBASEObject* added = Add();
    added->Assign(object);
    added->SetManager(this);
    return added;
}

bool TBASEObjectManager::IsLoaded() const { return db_ && db_->IsLoaded(); }

void TBASEObjectManager::Load()
{
    if (!db_)
        return;
    std::lock_guard loading(loadMutex_);
    if (reference_) {
        // A shared list reloads only when another connection or this process changed its table.
        if (state_ == msRefLoaded && db_->IsLoaded() && !db_->IsDirty())
            return;
        db_->SetNew();
    } else if (ReferenceFlag) {
        WarnNoSharedCache();
        ReferenceFlag = false;
    }
    if (db_->IsLoaded())
        return;
    const bool showBusy = !db_->LoaderThread && IsMainThread() && qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (showBusy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        bool active;
        ~Restore() { if (active) QGuiApplication::restoreOverrideCursor(); }
    } restore{showBusy};

    state_ = reference_ ? msRefLoading : msLoading;
    Clear();
    db_->Load();
    if (SortedByID)
        SortByID();
    state_ = reference_ ? msRefLoaded : msLoaded;
}

void TBASEObjectManager::Reload()
{
    SetNew();
    Load();
}

int TBASEObjectManager::LoadCount()
{
    if (!db_)
        return 0;
    TDatabaseDirector* director = BoDirector();
    if (!director)
        return 0;
    BoSql filter;
    db_->GetWhereFilterSQL(filter);
    TWhereSQLStrings where;
    for (const auto& line : filter.Lines())
        where << line.trimmed();
    return bv::LoadCount(*director, db_->TableName(), where, filter.Values());
}

void TBASEObjectManager::Save()
{
    if (state_ != msChanged)
        return;
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->Save();
    state_ = msLoaded;
}

void TBASEObjectManager::SetChanged()
{
    if (!reference_)
        state_ = msChanged;
}

void TBASEObjectManager::SetNew()
{
    state_ = reference_ ? msRefMarked : msNew;
    if (db_)
        db_->SetNew();
}

void TBASEObjectManager::SetAllNew()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->SetNew();
    SetChanged();
}

void TBASEObjectManager::SetAllRemoved()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->SetRemoved();
    SetChanged();
}

void TBASEObjectManager::SetAllUnremoved()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->SetUnRemoved();
    SetChanged();
}

void TBASEObjectManager::StripRemoved()
{
    std::lock_guard lock(listMutex_);
    for (auto i = items_.size(); i-- > 0;)
        if (items_[i]->IsRemoved())
            items_.erase(items_.begin() + std::ptrdiff_t(i));
}

void TBASEObjectManager::SetAsReference()
{
    reference_ = true;
    state_ = msRefMarked;
    if (db_)
        db_->SetNew();
    ReferenceList = nullptr;
    ReferenceFlag = false;
}

int TBASEObjectManager::CountActual() const
{
    std::lock_guard lock(listMutex_);
    return int(std::count_if(items_.begin(), items_.end(), [](const auto& o) { return !o->IsRemoved(); }));
}

TBASEObject* TBASEObjectManager::ObjectByID(int id) const
{
    if (id < 0)
        return nullptr;
    std::lock_guard lock(listMutex_);
    if (SortedByID) {
        auto it = std::lower_bound(items_.begin(), items_.end(), id,
                                   [](const auto& o, int value) { return o->ID < value; });
        return it != items_.end() && (*it)->ID == id ? it->get() : nullptr;
    }
    for (const auto& o : items_)
        if (o->ID == id)
            return o.get();
    return nullptr;
}

TBASEObject* TBASEObjectManager::ObjectByDisplayString(const QString& text) const
{
    std::lock_guard lock(listMutex_);
    for (const auto& o : items_)
        if (o->DisplayString().compare(text, Qt::CaseInsensitive) == 0)
            return o.get();
    return nullptr;
}

QString TBASEObjectManager::GetIDList() const
{
    std::lock_guard lock(listMutex_);
    QStringList ids;
    for (const auto& o : items_)
        ids << o->IDAsString();
    return ids.join(QLatin1Char(','));
}

void TBASEObjectManager::SortByID()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) { return a->ID < b->ID ? -1 : (a->ID > b->ID ? 1 : 0); });
}

void TBASEObjectManager::SortByDisplayString()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        return a->DisplayString().compare(b->DisplayString(), Qt::CaseInsensitive);
    });
}

void TBASEObjectManager::Assign(const TBASEObjectManager* other)
{
    if (!other || other == this)
        return;
    Clear();
    for (int i = 0; i < other->GetCount(); ++i)
        AddObject(other->GetItem(i));
}

void TBASEObjectManager::AssignNew(const TBASEObjectManager* other)
{
    if (!other || other == this)
        return;
    Clear();
    for (int i = 0; i < other->GetCount(); ++i)
        Add()->AssignNew(other->GetItem(i));
    SetChanged();
}

bool TBASEObjectManager::FilterMatches(const TBASEObject*) const { return true; }

void TBASEObjectManager::LoadFromReferenceObject(const TBASEObject* object)
{
    if (object && FilterMatches(object))
        AddObject(object);
}

// ---- TManagerThread

TManagerThread::TManagerThread(TBASEObjectManager* manager, UpdateProcedure update)
    : manager_(manager), update_(std::move(update))
{
}

void TManagerThread::PerformUpdateProcedure(TBASEObject* object)
{
    if (object->DB())
        object->DB()->SetLoaded();
    if (!Terminated() && update_)
        Synchronize([&] { update_(object); });
}

void TManagerThread::Execute()
{
    TBASEObjectDB* db = manager_->DB();
    if (!db)
        return;
    db->LoaderThread = this;
    try {
        manager_->Load();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("TManagerThread::Execute : ") + QString::fromUtf8(e.what()));
    }
    db->LoaderThread = nullptr;
}

} // namespace bv
