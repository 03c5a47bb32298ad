#pragma once
// The two small dialogs of the designer's properties panel: the picture or video of a
// multimedia widget among the keypad graphics, and a stock item with the font a product text
// shows it in. Neither writes to the database; the designer reads the choice after OK.

#include "objects/stock/stock_list.h"
#include "objects/venue/keypad_graphic.h"
#include "objects/venue/keypad_widget.h"
#include "objects/venue/organization.h"
#include "ui/dialog_director.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace bv {

class IVideoPreview;

class TfrmMenuboardGraphicMod : public TfrmBASEDialog {
public:
    explicit TfrmMenuboardGraphicMod(QWidget* parent = nullptr);
    QWidget* pnlTop;
    QComboBox* cmbGraphic;
    QWidget* pnlCentre;
    QLabel* imgMenuboardGraphic;
    QWidget* pnlVideo;
    QLabel *lblPlayer, *lblMovieName, *lblLength;
};

class TddMenuboardGraphicMod : public TddBASEMod {
public:
    explicit TddMenuboardGraphicMod(void* owner);
    ~TddMenuboardGraphicMod() override;
    // Videos for a video widget, pictures for any other.
    void InitializeDialog(TMenuboardWidgetType type);
    void CopyObjectToGUI() override;
    void ValidateGUI() override;
    void SetOriginalToObject() override { Object = &Working; }
    void AssignOriginalToObject() override;
    void SaveToList() override;
    void OnSelectLoadImage();
    void ExecuteLoadImage();

    TfrmMenuboardGraphicMod* Frm = nullptr;
    TKeypadGraphic Working;
    TmgrKeypadGraphic Graphics;
    std::unique_ptr<IVideoPreview> Player;
};

class TfrmMenuboardStockMod : public TfrmBASEDialog {
public:
    explicit TfrmMenuboardStockMod(QWidget* parent = nullptr);
    QComboBox *cxStock, *cmbFontName;
};

class TddMenuboardStockMod : public TddBASEMod {
public:
    explicit TddMenuboardStockMod(void* owner);
    ~TddMenuboardStockMod() override;
    void InitializeOrganization(const TOrganization& organisation);
    // Saleable items with a PLU from 1 to 18999 of the organisation.
    void InitializeCombo();
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void SetOriginalToObject() override { Object = &WorkingStock; }

    TfrmMenuboardStockMod* Frm = nullptr;
    TStock WorkingStock;
    TKeypadGraphic WorkingFont;
    TOrganization Organization;
    TmgrStock Stock;
    TmgrKeypadGraphic Fonts;
};

} // namespace bv
