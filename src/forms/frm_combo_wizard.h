#pragma once
// "Combo Wizard", opened by the product form: from a few short lists (combo items with their
// prices, combo sizes, up to two option groups with their size descriptions and prices) it
// works out every product, one combo rule per size and one upsize per pair of sizes, shows
// them for review and on Finish writes them into the product form's working tables and flags
// the terminals there. Nothing reaches a file or the store before the product form's OK.

#include "core/record_layouts.h"
#include "ui/frm_dialog.h"

#include <QString>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace bv {

class ListStruct;
class TcxGrid;
class TcxPageControl;
class TDevExQuantumGridDirector;
class TOvcCustomTable1;

// A row of the wizard's editable grids: a combo item, a combo size, an option item or an
// option group's size description.
struct ComboWData {
    static constexpr int kSizeSlots = 50; // size numbers index SizePrices; slot 0 unused
    static constexpr int kLevels = 10;
    qint32 Number = 0; // 1 upward in creation order; 0 once deleted
    quint8 Deleted = 0;
    char Name[40] = {};
    double Prices[kLevels] = {};
    double SizePrices[kSizeSlots][kLevels] = {};
    char Prefix[40] = {};
};

// A line of the summary: a product, a combo rule or an upsize.
struct CWData {
    qint32 Number = 0;
    QString Name;
    QString Category;
    double Prices[55] = {};
    QString Category1, Category2, Category3;
    qint32 Offset1 = 0, Offset2 = 0, Offset3 = 0;
    bool InCombo = false;
};

// The default texts of a new row numbered `row->Number`: kind 0 a combo item, 1 and 2 an
// option item or a combo size.
void SetDefaultRowNames(ComboWData& row, int kind);

// A rule or upsize of that name (case counts) copied into `record`; else `record` gets the
// lowest free id (or the last id + 1, or 0 when the last slot is used) and, for ids 1-252,
// is stored under it.
void FindOrAddRuleRecord(RuleStruct& record, ListStruct* rules);
void FindOrAddUpsizeRecord(UpsizeStruct& record, ListStruct* upsizes);
// The category of that name (case counts) copied into `record`; else as above, its flags
// cleared before it is stored.
void FindOrAddNamedRecord(CategoryStruct& record, ListStruct* categories);

class TfrmComboWizard : public TfrmDialog {
    Q_OBJECT
public:
    static constexpr int kMaxComboSize = 49; // the highest size number with a price slot
    static constexpr int kHighestProduct = 19500; // above: the system products

    explicit TfrmComboWizard(QWidget* parent = nullptr);
    ~TfrmComboWizard() override;

    // The caller's working copies, written only by Finish.
    void SetTables(ListStruct* products, ListStruct* categories, ListStruct* terminals, ListStruct* rules,
                   ListStruct* upsizes);

    // True when the user may go on from the active page; sets the Next button and the hint.
    bool ValidatePage();
    void pgeComboWizardChange();
    void btnNextClick();
    void btnBackClick();
    // Option group 1 or 2: its size descriptions follow the combo sizes.
    void MirrorComboSizes(int group);
    void BuildSummary();
    // Finish's writes; false when refused or declined (nothing written then).
    bool CreateComboRecords();
    // Product lines whose number already holds a product in the table.
    bool ProductLineExists(int line) const;

    const std::vector<std::unique_ptr<CWData>>& ProductLines() const { return cwProducts_; }
    const std::vector<std::unique_ptr<CWData>>& RuleLines() const { return cwRules_; }
    const std::vector<std::unique_ptr<CWData>>& UpsizeLines() const { return cwUpsizes_; }
    TDevExQuantumGridDirector* ProductLineGrid() const { return cwGrid_.get(); }
    TDevExQuantumGridDirector* PriceLevelGrid() const { return plvGrid_.get(); }
    QString StatusText() const;
    bool StatusRed() const;

    TcxPageControl* pgeComboWizard = nullptr;
    QWidget* tabPrimary = nullptr;
    QWidget* tabOption1 = nullptr;
    QWidget* tabOption2 = nullptr;
    QWidget* tabPLUOptions = nullptr;
    QWidget* tabSummary = nullptr;
    TOvcCustomTable1* ggPLU = nullptr;
    TOvcCustomTable1* ggPLUSize = nullptr;
    TOvcCustomTable1* ggOption1 = nullptr;
    TOvcCustomTable1* ggOption1Size = nullptr;
    TOvcCustomTable1* ggOption2 = nullptr;
    TOvcCustomTable1* ggOption2Size = nullptr;
    QLineEdit* txtItemCategory = nullptr;
    QLineEdit* txtComboCategory = nullptr;
    QLineEdit* txtOption1Category = nullptr;
    QLineEdit* txtOption2Category = nullptr;
    QSpinBox* edtStartPLU = nullptr;
    QSpinBox* edtPLUOffset = nullptr;
    QLabel* lblOffsetLimit = nullptr;
    TcxGrid* ggCW = nullptr;
    TcxGrid* ggPLV = nullptr;
    TcxGrid* ggCWRules = nullptr;
    TcxGrid* ggCWUpsize = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;

private:
    using Rows = std::vector<std::unique_ptr<ComboWData>>;
    void BuildForm();
    // priceSet: 0 the combo items and sizes, 1 and 2 the option groups.
    void SetUpItemGrid(TOvcCustomTable1* grid, Rows& rows, int kind, TOvcCustomTable1* sizeGrid, int priceSet);
    void SetUpSizeGrid(TOvcCustomTable1* grid, Rows& rows, int priceSet, bool editable);
    void SetUpReviewGrids();
    void SetStatus(const QString& text, bool red);
    void CommitAll();
    // The rows a grid shows, in order, deleted ones left out.
    static std::vector<ComboWData*> Shown(const TOvcCustomTable1* grid);
    // Finish's checks before anything is written; a refusal is shown.
    bool CheckBeforeFinish();

    ListStruct* products_ = nullptr;
    ListStruct* categories_ = nullptr;
    ListStruct* terminals_ = nullptr;
    ListStruct* rules_ = nullptr;
    ListStruct* upsizes_ = nullptr;
    Rows items_, option1_, option2_, sizes_, option1Sizes_, option2Sizes_;
    // The combo sizes (number, name) each option group's descriptions were last made from.
    std::vector<std::pair<qint32, QByteArray>> mirrored_[2];
    double priceBuffer_[3][ComboWData::kLevels] = {};
    ComboWData* focused_[3] = {}; // the item whose size prices the size grid shows
    std::vector<std::unique_ptr<CWData>> cwProducts_, cwRules_, cwUpsizes_;
    std::unique_ptr<TDevExQuantumGridDirector> cwGrid_, plvGrid_, rulesGrid_, upsizeGrid_;
    bool finishing_ = false;
};

} // namespace bv
