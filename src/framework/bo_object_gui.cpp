#include "framework/bo_object_gui.h"

#include "framework/bo_manager.h"
#include "framework/bo_object_db.h"

#include <QComboBox>
#include <QListWidget>

namespace bv {

namespace {
QString ListText(const TBASEObject* object) { return object->DisplayString(); }

bool Listed(const TBASEObject* object)
{
    return object->IsNotRemoved() && (!object->GUI() || object->GUI()->IsVisible());
}
} // namespace

TBASEObjectGUI::TBASEObjectGUI(TBASEObject* owner) : object_(owner) {}
TBASEObjectGUI::TBASEObjectGUI(TBASEObjectManager* owner) : manager_(owner) {}

void TBASEObjectGUI::Assign(const TBASEObjectGUI* source)
{
    if (!source)
        return;
    state_ = source->state_;
    mode_ = source->mode_;
    ShowRemovedInactive = source->ShowRemovedInactive;
}

void TBASEObjectGUI::LoadComboBox(QComboBox* control) const
{
    if (!control)
        return;
    control->clear();
    if (manager_) {
        for (int i = 0; i < manager_->GetCount(); ++i) {
            const TBASEObject* object = manager_->GetItem(i);
            if (Listed(object))
                control->addItem(ListText(object), object->ID);
        }
    } else if (object_) {
        AddToComboBox(control);
    }
}

void TBASEObjectGUI::LoadComboBox(QListWidget* control) const
{
    if (!control)
        return;
    control->clear();
    auto add = [control](const TBASEObject* object) {
        auto* item = new QListWidgetItem(ListText(object), control);
        item->setData(Qt::UserRole, object->ID);
    };
    if (manager_) {
        for (int i = 0; i < manager_->GetCount(); ++i)
            if (Listed(manager_->GetItem(i)))
                add(manager_->GetItem(i));
    } else if (object_) {
        add(object_);
    }
}

void TBASEObjectGUI::LoadComboBoxWildcard(QComboBox* control, const QString& wildcard) const
{
    if (!control)
        return;
    LoadComboBox(control);
    control->insertItem(0, wildcard, 0);
    control->setCurrentIndex(0);
}

void TBASEObjectGUI::LoadComboBoxRemember(QComboBox* control) const
{
    if (!control)
        return;
    const int previous = GetIDFromComboBox(control);
    const bool hadChoice = control->currentIndex() >= 0;
    LoadComboBox(control);
    const int index = hadChoice ? control->findData(previous) : -1;
    control->setCurrentIndex(index >= 0 ? index : (control->count() > 0 ? 0 : -1));
}

void TBASEObjectGUI::LoadComboBoxWildcardRemember(QComboBox* control, const QString& wildcard) const
{
    if (!control)
        return;
    const int previous = GetIDFromComboBox(control);
    const bool hadChoice = control->currentIndex() >= 0;
    LoadComboBoxWildcard(control, wildcard);
    const int index = hadChoice ? control->findData(previous) : -1;
    control->setCurrentIndex(index >= 0 ? index : 0);
}

void TBASEObjectGUI::AddToComboBox(QComboBox* control) const
{
    if (control && object_)
        control->addItem(ListText(object_), object_->ID);
}

bool TBASEObjectGUI::SetComboBoxByID(QComboBox* control, int id) const
{
    if (!control)
        return false;
    if (id == 0 && object_)
        id = object_->ID;
    const int index = control->findData(id);
    control->setCurrentIndex(index);
    return index >= 0;
}

int TBASEObjectGUI::GetIDFromComboBox(const QComboBox* control)
{
    if (!control || control->currentIndex() < 0)
        return 0;
    return control->currentData().toInt();
}

void TBASEObjectGUI::LoadFromComboBox(const QComboBox* control)
{
    if (!object_)
        return;
    object_->Clear();
    const int id = GetIDFromComboBox(control);
    if (id == 0)
        return;
    object_->ID = id;
    object_->Reload();
}

} // namespace bv
