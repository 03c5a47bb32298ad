#pragma once
// What every back-office dialog shares: its layout key under the user hive, the application's
// edition as the dialogs read it, the organisation a clerk is bound to, help by context, and the
// one place the dialogs enter the object-dialog factory.

#include <QString>

class QComboBox;

namespace bv {

class TBASEObjectManager;
class TClerk;

// "Software\Vemra POS\Orbisane\" + module + "\" (+ dialog + "\").
QString DialogKey(const QString& module, const QString& dialog = {});

// The edition, as AppMgr has it (Orbisane without one).
int ApplicationType();
bool ShowOrganizations();
bool ShowSites();
bool ShowEvents();

// The organisation of the clerk's clerk type; 0 when the clerk or the type is not loaded or the
// type is not bound to one.
int ClerkOrganizationID(TClerk& clerk);

// The display text of the stored object of type T with key `id`; empty for 0 or a key not stored.
template <class T>
QString DisplayOf(int id)
{
    if (id == 0)
        return {};
    T object;
    object.ID = id;
    object.Load();
    return object.DB()->IsLoaded() ? object.DisplayString() : QString();
}

// Opens the help at a context (0: no topic).
void OpenHelpContext(int context);

// The entry of the combo's current item (its object's ID), 0 for a wildcard entry.
int ComboID(const QComboBox* combo);
// A manager's objects after a wildcard entry, then the entry of `id` selected (the wildcard when
// it is not listed).
void FillCombo(QComboBox* combo, TBASEObjectManager& list, const QString& wildcard, int id);

// The add and modify dialogs of this folder entered into the object-dialog factory, once.
void RegisterBackOfficeDialogs();

} // namespace bv

#include "ui/dialog_director.h"

#include <functional>

namespace bv {

// Runs the work in one database transaction: all of it is stored, or (false or an exception)
// none of it. Inside a transaction already open it only runs the work.
bool InOneTransaction(const std::function<bool()>& work);

// A modify dialog over a private working object of T: the caller's object is read into it on
// opening and written back only on OK (add mode: a new object of the caller's list).
template <class T, class F>
class TddObjectMod : public TddBASEMod {
public:
    TddObjectMod(void* owner, const QString& key) : TddBASEMod(owner, false)
    {
        CreateForm(Frm);
        InitializeFormState(Frm, key);
        Working.ActivateSubjects(true, false);
    }
    ~TddObjectMod() override
    {
        FinalizeFormState();
        DestroyForm(Frm);
    }
    // An object without a list is written back too: the caller saves it.
    int Direct() override
    {
        const int result = TddBASEMod::Direct();
        if (result == 1 && IsModeModify() && !Manager && Object) {
            SaveToList();
            Object->SetChanged();
        }
        return result;
    }
    void SetOriginalToObject() override { Object = &Working; }
    void AssignOriginalToObject() override
    {
        if (!Object)
            return;
        Working.Assign(Object);
        CopyLists(Working, static_cast<const T&>(*Object));
    }
    // The list is marked changed, so that the caller's save of the list stores the object.
    void AddToList() override
    {
        if (!Manager)
            return;
        // Its lists made first, so that the working object's lists are copied into them.
        TBASEObject* added = Manager->Add();
        added->ActivateSubjects(true, false);
        added->Assign(&Working);
        CopyLists(static_cast<T&>(*added), Working);
        added->SetManager(Manager);
        added->SetChanged();
        Manager->SetChanged();
    }
    void SaveToList() override
    {
        if (Object && Object != &Working) {
            Object->Assign(&Working);
            CopyLists(static_cast<T&>(*Object), Working);
        }
        if (Manager)
            Manager->SetChanged();
    }

    F* Frm = nullptr;
    T Working;

protected:
    // The lists the dialog edits, copied both ways: an object's Assign leaves some lists alone
    // and never marks them changed.
    virtual void CopyLists(T& /*to*/, const T& /*from*/) {}
    template <class L>
    static void CopyList(std::unique_ptr<L>& to, const std::unique_ptr<L>& from)
    {
        if (!to || !from || to == from)
            return;
        to->Assign(from.get());
        to->SetChanged();
    }
};

} // namespace bv
