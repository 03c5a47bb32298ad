#pragma once
// How a stock item is set up per department of its organisation: its own stock supplier and
// base-unit costs (tblStockDepartmentOverride), and its own notes and product notes, each with a
// switch saying whether it replaces the item's general text (tblStockDepartmentNotes). Both are
// lists of the item, keyed by department. Stock suppliers are held by their IDs.

#include "objects/stock/stock.h"
#include "objects/stock/stock_held.h"
#include "objects/venue/department.h"

namespace bv {

class TStockSupplier;

// What the two entries share: the item (by pointer, or the ID read) and the department,
// read by ID and loaded on first use.
template <class T>
class TStockDepartmentEntry : public TDeclaredObject<T>, public TStockHeld {
public:
    QString DisplayString() const override { return const_cast<TStockDepartmentEntry*>(this)->GetDepartment()->DisplayString(); }
    TDepartment* GetDepartment()
    {
        if (Department->ID != 0 && !Department->DB()->IsLoaded())
            Department->Load();
        return Department.get();
    }
    void SetDepartment(const TDepartment* department) { Department->Assign(department); }

    std::unique_ptr<TDepartment> Department = std::make_unique<TDepartment>();

protected:
    // The first two columns of both tables: StockID, then DepartmentID.
    static void DeclareStockAndDepartment(TDeclaration<T>& d)
    {
        d.Column(StockIDColumn<T>(true))
            .Object("DepartmentID", static_cast<std::unique_ptr<TDepartment> T::*>(&T::Department));
    }
};

// The entries of one item (its Stock).
template <class T>
class TStockDepartmentList : public TDeclaredManager<T> {
public:
    void FilterSQL(BoSql& sql) const override
    {
        if (Stock)
            sql.Add(QStringLiteral("  ( StockID = ?)"), Stock->ID);
    }
    bool FilterMatches(const TBASEObject* object) const override
    {
        return !Stock || static_cast<const T*>(object)->GetStockID() == Stock->ID;
    }
    T* Add()
    {
        T* entry = TDeclaredManager<T>::Add();
        entry->Stock = Stock;
        this->SetChanged(); // an entry added is saved with the list
        return entry;
    }
    // By the department's ID; a department not stored yet (ID 0) by its name.
    T* ObjectByDepartment(const TDepartment* department) const
    {
        if (!department)
            return nullptr;
        return this->Find([&](T& e) {
            return department->ID != 0 ? e.Department->ID == department->ID
                                       : e.GetDepartment()->Description == department->Description;
        });
    }
    // Every entry back, and one for each department of the item's organisation that has none.
    void CompleteDepartmentSet()
    {
        this->SetAllUnremoved();
        if (!Stock)
            return;
        TmgrDepartment departments;
        departments.Flt()->OrganizationID = Stock->GetCategoryOrganizationID();
        departments.Load();
        for (int i = 0; i < departments.GetCount(); ++i)
            if (!ObjectByDepartment(departments.GetItem(i)))
                Add()->SetDepartment(departments.GetItem(i));
        this->SetChanged();
    }
    // Points every entry at the item, then saves.
    void SaveOwned()
    {
        for (int i = 0; i < this->GetCount(); ++i)
            this->GetItem(i)->Stock = Stock;
        this->Save();
    }
    TStock* Stock = nullptr;
};

class TStockDepartmentOverride : public TStockDepartmentEntry<TStockDepartmentOverride> {
public:
    static const TDeclaration<TStockDepartmentOverride>& Declaration();
    // The same department, buying from the same supplier.
    bool ObjectMatch(const TBASEObject* other, const QString&) const override;
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // The supplier the stock supplier names (or, before that entry is stored, the supplier it
    // will be for); 0 when none.
    int GetSupplierID() const;
    // Buys from the item's entry; an entry not stored yet is named by its supplier until the
    // item's save gives it an ID.
    void SetStockSupplier(const TStockSupplier* entry);
    int StockSupplierID = 0;
    int PendingSupplierID = 0; // not stored
    double BaseUnitCurrentCost = 0;
    double BaseUnitAverageCost = 0;
    double BaseUnitAverageExpenseCost = 0;
};

class TmgrStockDepartmentOverride : public TStockDepartmentList<TStockDepartmentOverride> {
public:
    // Every override buying from the supplier of that stock supplier gives it up; its costs stay.
    void ClearStockSupplier(int stockSupplierID);
};

class TStockDepartmentNotes : public TStockDepartmentEntry<TStockDepartmentNotes> {
public:
    static const TDeclaration<TStockDepartmentNotes>& Declaration();
    bool NotesOverride = false;
    QString Notes;
    bool PLUNotesOverride = false;
    QString PLUNotes;
};

class TmgrStockDepartmentNotes : public TStockDepartmentList<TStockDepartmentNotes> {};

// The supplier of a stock supplier row; 0 when there is none.
int StockSupplierSupplierID(int stockSupplierID);

} // namespace bv
