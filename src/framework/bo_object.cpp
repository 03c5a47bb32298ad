#include "framework/bo_object.h"

#include "framework/bo_manager.h"
#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"
#include "core/activity_log.h"

#include <atomic>

namespace bv {

void WarnNoSharedCache()
{
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true))
        LogActivity(QStringLiteral("Could not find VemraMemoryManager_1_5_0_150.dll. "
                                   "This will cause speed and memory performance to be reduced."));
}

TBASEObject::TBASEObject() = default;

TBASEObject::TBASEObject(bool createSubjects) : subjectState_(sbUncreated)
{
    // The thing's constructor creates its child lists when asked (virtual calls do not reach it here).
    (void)createSubjects;
}

TBASEObject::~TBASEObject() = default;

void TBASEObject::SetParts(std::unique_ptr<TBASEObjectDB> db, std::unique_ptr<TBASEObjectGUI> gui)
{
    db_ = std::move(db);
    gui_ = std::move(gui);
}

void TBASEObject::LoadSubjects() { subjectState_ = sbActivated; }
void TBASEObject::CreateSubjects() { subjectState_ = sbCreated; }
void TBASEObject::DestroySubjects() { subjectState_ = sbUncreated; }
void TBASEObject::AssignSubjects(const TBASEObject*) { subjectState_ = sbActivated; }
void TBASEObject::SaveSubjects() {}
void TBASEObject::SetSubjectsNew() { subjectState_ = sbCreated; }
void TBASEObject::SetSubjectsRemoved() {}
QString TBASEObject::DisplayString() const { return {}; }

void TBASEObject::Assign(const TBASEObject* source)
{
    if (!source || source == this)
        return;
    ID = source->ID;
    state_ = source->state_;
    ReferenceFlag = source->ReferenceFlag;
    InsertExists = source->InsertExists;
    if (db_ && source->db_) {
        db_->Assign(source->db_.get());
        db_->SetOwner(this);
    }
    if (gui_ && source->gui_) {
        gui_->Assign(source->gui_.get());
        gui_->SetOwner(this);
    }
    const TSubjectState from = source->subjectState_;
    if (from == sbCreated || from >= sbActivated) {
        if (SubjectsExist())
            DestroySubjects();
        CreateSubjects();
        AssignSubjects(source);
    } else if (SubjectsExist()) {
        const bool wasActivated = subjectState_ >= sbActivated;
        DestroySubjects();
        CreateSubjects();
        if (wasActivated)
            LoadSubjects();
    }
}

void TBASEObject::AssignNew(const TBASEObject* source)
{
    Assign(source);
    SetNew();
    if (gui_)
        gui_->SetActive();
    ID = 0;
}

void TBASEObject::Load()
{
    if (!db_)
        return;
    if (reloadMarked_) {
        reloadMarked_ = false;
        db_->SetNew();
    } else if (ReferenceFlag) {
        WarnNoSharedCache();
        ReferenceFlag = false;
    }
    if (db_->IsLoaded())
        return;
    db_->Load();
    if (db_->IsLoaded())
        ActivateSubjects(false, false);
}

void TBASEObject::Reload()
{
    SetNew();
    Load();
}

bool TBASEObject::Save()
{
    if (!db_)
        return false;
    db_->Save();
    // Child rows of a row that could not be written would point at nothing.
    if (SubjectsExist() && db_->PersistentState() != psLoadErr)
        SaveSubjects();
    return true;
}

void TBASEObject::Clear()
{
    ID = 0;
    SetNew();
}

void TBASEObject::SetNew()
{
    state_ = osNew;
    if (db_)
        db_->SetNew();
    if (SubjectsExist())
        SetSubjectsNew();
}

void TBASEObject::SetChanged()
{
    // A never-stored object stays new (it is inserted); a removed one stays removed.
    const bool stored = db_ && !db_->IsNew();
    if (state_ != osRemoved && (state_ != osNew || stored))
        state_ = osChanged;
    if (db_)
        db_->SetChanged();
    if (manager_)
        manager_->SetChanged();
}

void TBASEObject::SetRemoved()
{
    state_ = osRemoved;
    if (db_)
        db_->SetDeleted();
    if (gui_) {
        if (gui_->ShowRemovedInactive)
            gui_->SetInactive();
        else
            gui_->SetHidden();
    }
    if (manager_)
        manager_->SetChanged();
    if (SubjectsExist())
        SetSubjectsRemoved();
}

void TBASEObject::SetUnRemoved()
{
    state_ = osChanged;
    if (db_)
        db_->SetUnDeleted();
    if (gui_)
        gui_->SetActive();
}

bool TBASEObject::ObjectMatch(const TBASEObject* other, const QString& key) const
{
    return other && key.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 && other->ID == ID;
}

bool TBASEObject::IDExistsInIDList(const QString& idList) const { return IDInIDList(ID, idList); }

QList<int> ParseIDList(const QString& idList)
{
    QList<int> ids;
    for (const auto& part : QStringView(idList).split(QLatin1Char(','))) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (ok && value >= 0)
            ids << value;
    }
    return ids;
}

bool IDInIDList(int id, const QString& idList) { return ParseIDList(idList).contains(id); }

void TBASEObject::ActivateSubjects(bool create, bool force)
{
    auto recreate = [this] {
        DestroySubjects();
        CreateSubjects();
    };
    switch (subjectState_) {
    case sbNone:
        if (create) {
            CreateSubjects();
            LoadSubjects();
        }
        break;
    case sbUncreated:
        CreateSubjects();
        LoadSubjects();
        break;
    case sbCreated:
        if (force)
            recreate();
        LoadSubjects();
        break;
    case sbActivated:
        if (force) {
            recreate();
            LoadSubjects();
        }
        break;
    case sbActivatedLock:
        break;
    }
}

} // namespace bv
