#pragma once
// The stock family dialog: name, comments, organisation and the members chosen as whole groups,
// categories, retail items or single stock items. Members implied by a chosen group or category
// show checked and grey; on OK single items implied by a category are dropped, so that only
// the highest choice is stored. The caller saves (the family's save writes the members and
// asks the tills for the family again).

#include "dialogs/catalogue/catalogue_lookups.h"
#include "dialogs/dialog_pattern.h"
#include "objects/sales/product_group.h"
#include "objects/stock/retail.h"
#include "objects/stock/stock_category.h"
#include "objects/stock/stock_family.h"
#include "objects/stock/stock_stub.h"
#include "objects/venue/organization.h"
#include "ui/grid_director.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTabWidget;

namespace bv {

class TfrmStockFamilyMod : public TfrmBASEDialog {
public:
    explicit TfrmStockFamilyMod(QWidget* parent = nullptr);
    QLabel *lblDescription, *lblComments, *lblOrganization;
    QLineEdit* edtDescription;
    QPlainTextEdit* memComments;
    QComboBox* cmbOrganization;
    QTabWidget* tabSelection;
    QWidget *tabGroups, *tabCategories, *tabStock, *tabRetail;
    QListWidget *lstGroups, *lstCategories, *lstRetail;
    TcxGrid* cxReview;
};

class TddStockFamilyMod : public TddObjectMod<TStockFamily, TfrmStockFamilyMod> {
public:
    explicit TddStockFamilyMod(void* owner);
    ~TddStockFamilyMod() override;

    void InitializeOrganization(const TOrganization* organisation);
    void BeforeDirect() override;
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void ExecuteHelpFile() override { OpenHelpContext(503); }

    void OnChangeOrganization();
    void LoadActiveTab();
    void LoadGroups();
    void LoadCategories();
    void LoadRetail();
    void LoadStock(bool refresh);
    int GetRecordCount() const { return stubs_.GetCount(); }
    QVariant PopulateGridRow(int row, int column) const;
    void UpdateGridData(int row, int column, const QVariant& value);
    TDevExQuantumGridDirector& Grid() { return *grid_; }

private:
    void PopulateOrganizationCombo();
    bool CategoryChecked(int categoryID) const;
    void OnCheck(QListWidget* list, QStringList& keys, QListWidgetItem* item);

    TmgrOrganization organisations_;
    TmgrGroup groups_;
    TmgrStockCategory categories_;
    TmgrRetail retail_;
    TmgrStockStub stubs_;
    catalogue::TCategoryGroupNames names_;
    QStringList groupKeys_, categoryKeys_, retailKeys_, stockKeys_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
};

bool ExecuteModifyStockFamily(TStockFamily* family, void* owner, const TOrganization* organisation);
bool ExecuteAddStockFamily(TmgrStockFamily* list, void* owner, const TOrganization* organisation);

} // namespace bv
