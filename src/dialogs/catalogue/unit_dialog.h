#pragma once
// The unit dialog: the names a stock quantity is counted in. Typing the description proposes
// its plural; the logical ID of a new unit is one above the highest stored.

#include "dialogs/dialog_pattern.h"
#include "objects/stock/unit.h"

class QLineEdit;

namespace bv {

class TfrmUniitMod : public TfrmBASEDialog {
public:
    explicit TfrmUniitMod(QWidget* parent = nullptr);
    QLineEdit *edtDescription, *edtPluralDescription, *edtSymbol, *edtLogicalID;
};

class TddUniitMod : public TddObjectMod<TUniit, TfrmUniitMod> {
public:
    explicit TddUniitMod(void* owner);
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(511); }
};

} // namespace bv
