#pragma once
// The location data copy wizard: the idle message, receipt header, trailer and default price
// level written into the ticked locations, all in one transaction. The texts are typed or taken
// from a source location; a target without the chosen price level keeps its own default.

#include "objects/sales/clerk.h"
#include "objects/sales/price_level.h"
#include "objects/venue/location.h"
#include "ui/dialog_director.h"
#include "ui/grid_director.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace bv {

class TfrmLocationDetailsCopyWizard : public QDialog {
public:
    explicit TfrmLocationDetailsCopyWizard(QWidget* parent = nullptr);
    QStackedWidget* JvWizard1;
    QWidget *pgeDetailsSetup, *pgeLocationsCopy;
    QComboBox *cmbLocation, *cmbPriceLevel;
    QCheckBox *chkIdle, *chkHeader, *chkTrailer, *chkDefaultPriceLevel;
    QPlainTextEdit *mmoIdle, *mmoHeader, *mmoTrailer;
    TcxGrid* cxReview;
    QPushButton *btnSelectAll, *btnSelectNone;
    QPushButton *btnBack, *btnNext, *btnFinish, *btnCancel;
};

class TddLocationDetailsCopyWizard : public TddBASEForm {
public:
    TddLocationDetailsCopyWizard(void* owner, bool stayOnTop);
    ~TddLocationDetailsCopyWizard() override;

    void InitializeSystemClerk(const TClerk* clerk);
    void OnChangeLocation();
    // Next on the first page; false (with the message) when the page is incomplete.
    bool OnNextDetails();
    void SelectAll(bool selected);
    // Writes the ticked data into the selected locations; false (shown) when nothing was stored.
    bool FormFinishClick();

    TfrmLocationDetailsCopyWizard* Frm = nullptr;
    struct Row {
        TLocation* Location;
        bool Selected = false;
    };
    std::vector<Row> Rows;

private:
    TClerk clerk_;
    TmgrLocation locations_;
    TmgrLocation sources_;
    TmgrPriceLevel priceLevels_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
};

} // namespace bv
