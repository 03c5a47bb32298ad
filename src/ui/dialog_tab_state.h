#pragma once
// Which tabs of the module windows a site shows (tblDialogTabState, one row per tab; a tab
// without a row is available), and the catalogue of known tabs a configuration tool fills it from.

#include "objects/declared.h"

namespace bv {

class TDialogTabState : public TDeclaredObject<TDialogTabState> {
public:
    static const TDeclaration<TDialogTabState>& Declaration();
    QString DisplayString() const override { return TabName; }
    void Clear() override;
    bool ObjectMatch(const TBASEObject*, const QString&) const override { return true; }

    bool Available = true;
    QString TabName;
    QString DisplayTabName;
    QString ModuleName;
    QString Code; // "DELETED" once deleted
};

struct TfltDialogTabState : TObjectFilter {};

class TmgrDialogTabState : public TDeclaredManager<TDialogTabState, TfltDialogTabState> {
public:
    TmgrDialogTabState();
    // Loads the list when needed; names compare exactly.
    TDialogTabState* ObjectByTabName(const QString& name);
    bool GetAvailableByTabName(const QString& name);
    void SetAvailableByTabName(const QString& name, bool available);
    // Adds the known tabs that are missing (available) and sets every known tab's captions; saves nothing.
    void CompleteObjects();
};

// True when another row than `id` has the name.
bool DialogTabNameExists(int id, const QString& tabName);
bool DialogTabAvailableByTabName(const QString& tabName);
// Writes one tab's availability (a new row when the tab has none); always true.
bool SetAvailableByTabName(const QString& tabName, bool available);

} // namespace bv
