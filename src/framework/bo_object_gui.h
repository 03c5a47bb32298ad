#pragma once
// The user-interface helper of a business object or list: its display state, which display
// text lists show, and filling and reading combo boxes and list boxes.

#include "framework/bo_object.h"

#include <QString>

class QComboBox;
class QListWidget;

namespace bv {

class TBASEObjectManager;

enum TGraphicState { gsShow, gsShowSel, gsShowDel, gsShowLockSel, gsHide, gsActive, gsInactive, gsHidden };
enum TDisplayStringMode { dsShort, dsFull, dsBoth };

class TBASEObjectGUI : public TABSTRACTObject {
public:
    explicit TBASEObjectGUI(TBASEObject* owner);
    explicit TBASEObjectGUI(TBASEObjectManager* owner);

    TBASEObject* OwnerObject() const { return object_; }
    TBASEObjectManager* OwnerManager() const { return manager_; }
    void SetOwner(TBASEObject* owner) { object_ = owner; }

    void Assign(const TBASEObjectGUI* source);

    TGraphicState State() const { return state_; }
    void SetState(TGraphicState state) { state_ = state; }
    void SetActive() { state_ = gsActive; }
    void SetInactive() { state_ = gsInactive; }
    void SetHidden() { state_ = gsHidden; }
    bool IsVisible() const { return state_ != gsHidden && state_ != gsHide; }
    // A removed object is shown greyed instead of hidden; things' helpers turn it on.
    bool ShowRemovedInactive = false;

    void SetDisplayStringShort() { mode_ = dsShort; }
    void SetDisplayStringFull() { mode_ = dsFull; }
    void SetDisplayStringBoth() { mode_ = dsBoth; }
    bool IsDisplayStringShort() const { return mode_ == dsShort; }
    bool IsDisplayStringFull() const { return mode_ == dsFull; }
    bool IsDisplayStringBoth() const { return mode_ == dsBoth; }

    // Lists (manager helpers): every visible, not removed object, its ID as the entry's data.
    void LoadComboBox(QComboBox* control) const;
    void LoadComboBox(QListWidget* control) const;
    void LoadComboBoxWildcard(QComboBox* control, const QString& wildcard) const;
    void LoadComboBoxRemember(QComboBox* control) const;
    void LoadComboBoxWildcardRemember(QComboBox* control, const QString& wildcard) const;
    // Single objects.
    void AddToComboBox(QComboBox* control) const;
    // Selects the entry of the ID (0: the owner's own); false when it is not listed.
    bool SetComboBoxByID(QComboBox* control, int id = 0) const;
    static int GetIDFromComboBox(const QComboBox* control);
    // Clears the owner, then loads it from the database by the chosen entry's ID.
    void LoadFromComboBox(const QComboBox* control);

private:
    TBASEObject* object_ = nullptr;
    TBASEObjectManager* manager_ = nullptr;
    TGraphicState state_ = gsActive;
    TDisplayStringMode mode_ = dsFull;
};

} // namespace bv
