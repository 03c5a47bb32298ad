#pragma once
// The menu-board designer ("Add/Modify Menuboard"): a board of terminal type 28 laid out on a
// half-scale canvas. Widgets are placed with the tool buttons, moved and sized with the mouse
// (handles of our own, snapped to the pixel-snap grid), aligned and spaced through the object
// menu and edited in the properties panel; Ctrl+Z undoes. OK stores the board's widgets in one
// transaction and, when the board changed, asks every terminal showing it to reload (kind 28).

#include "keypad/menuboard/canvas_objects.h"
#include "objects/stock/stock_list.h"
#include "objects/venue/keypad.h"
#include "ui/dialog_director.h"

#include <QDateTime>
#include <QPushButton>
#include <deque>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QRadioButton;
class QRubberBand;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTimeEdit;
class QToolButton;

namespace bv {

// A colour chooser showing its colour; Choose sets it as a user would and tells OnChange.
class TColourButton : public QPushButton {
public:
    explicit TColourButton(const QString& name, QWidget* parent = nullptr);
    int Colour() const { return colour_; }
    void SetColour(int bgr); // quietly
    void Choose(int bgr);
    std::function<void()> OnChange;

private:
    int colour_ = 0;
};

// The video preview. No player comes with the platform's libraries, so the one installed by
// default says it is unavailable and the dialogs show that.
class IVideoPreview {
public:
    virtual ~IVideoPreview() = default;
    virtual bool Available() const = 0;
    virtual bool Open(const QString& file) = 0;
    virtual void Close() = 0;
    virtual qint64 LengthMs() const = 0;
};
std::unique_ptr<IVideoPreview> CreateVideoPreview();
void SetVideoPreviewFactory(std::function<std::unique_ptr<IVideoPreview>()> factory);

class TfrmMenuboardMod : public TfrmBASEDialog {
public:
    explicit TfrmMenuboardMod(QWidget* parent = nullptr);
    QLineEdit* edtName;
    QToolButton *btnMouse, *btnText, *btnImage;
    QMenu *mnuShapes, *mnuText, *mnuImage, *mnuObject;
    QAction *itmRectangle, *itmRoundedRectangle, *itmCircle;
    QAction *itmPlain, *itmPLU, *itmClockLabel, *itmPortMsgLabel, *itmTimerLabel;
    QAction *itmStatic, *itmLinked, *itmSlideShow, *itmVideo;
    QAction *itmAlignLeft, *itmAlignTop, *itmShrinkWidth, *itmGrowWidth, *itmShrinkHeight, *itmGrowHeight;
    QAction *itmBringToFront, *itmSendToBack, *itmSpaceVertically, *itmSpaceHorizontally, *itmDelete;
    QScrollArea* ScrollBox1;
    QWidget* ScrollContents;
    QComboBox* cmbObjectsList;
    QLineEdit* edtObjectName;
    QStatusBar* StatusBar1;
    QWidget* pnlRightBar; // the groups, sized to what they show
    QGroupBox *dxNavShapes, *dxNavText, *dxNavMultimedia, *dxNavBackground, *dxNavUserOptions;
    TColourButton *ccmbShapeFill, *ccmbShapeStroke;
    QSpinBox *spnShapeWeight, *spnShapeXPos, *spnShapeYPos, *spnShapeWidth, *spnShapeHeight;
    QComboBox* cmbFontName;
    TColourButton *ccmbTextFontColour, *ccmbTextBoxColour;
    QCheckBox* chkTransparentTextBox;
    QComboBox *cmbTextHorizAlignment, *cmbTextVertAlignment;
    QSpinBox *spnTextXPos, *spnTextYPos, *spnTextWidth;
    QListWidget* lstStock;
    QPushButton *btnAddStockItem, *btnRemoveStockItem, *btnClearStockItem;
    QSpinBox* spnImageIndex;
    QCheckBox *chkAcceptFocus, *chkUseTermDesc;
    QTimeEdit* dtpStartTime;
    QSpinBox *spnTimerDuration, *spnPortNumber, *spnPortMsgDuration;
    QLabel* lblImage;
    QPushButton* btnLaunchGraphicMod;
    QSpinBox *spnImageXPos, *spnImageYPos, *spnImageWidth, *spnImageHeight;
    QListWidget* lstImages;
    QLabel* lblVideoPreview;
    TColourButton* ccmbBGColour;
    QSpinBox* spnCycleTime;
    QRadioButton *rdoPortrait, *rdoLandscape;
    QComboBox* cmbResolution;
    QSpinBox* spnPixelSnap;
    QCheckBox* chkGridLines;
};

class TSelectionOverlay;

class TddMenuboardMod : public TddBASEMod {
public:
    explicit TddMenuboardMod(void* owner);
    ~TddMenuboardMod() override;

    void InitializeOrganization(const TOrganization* organisation);
    void CopyObjectToGUI() override;
    void CopyGUIToObject() override;
    void ValidateGUI() override;
    void SetOriginalToObject() override { Object = &Working; }
    void AssignOriginalToObject() override;
    void AddToList() override;
    void SaveToList() override;
    // Stores the keypad (add mode) and the board in one transaction, then posts the reloads.
    // False, with the reason shown, when nothing was stored.
    bool ExternalSaveData();

    // Placing and drawing.
    void OnClickMenuboard(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnClickMouseObjectType();
    void ChooseType(TMenuboardWidgetType type);
    TMyShapeObject* DrawShape(int x, int y, int width, int height, int penWidth, int penColour, int brushColour, int tag,
                              const QString& name);
    TMyTextObject* DrawText(int x, int y, int width, int fontID, int fontColour, int boxColour, int horiz, int vert,
                            int acceptFocus, int showPrice, int imageIndex, int tag, int useTermDescription,
                            const QString& stockList, const QString& name, const QString& text, int height = -1);
    TMyImageObject* DrawImage(int x, int y, int width, int height, int tag, int videoFrames, const QString& graphicList,
                              const QString& name);
    int GenerateTag() const;
    QString ValidateWidgetName(QString name) const;
    void RefreshObjectListCombo();
    void OnExitObjectName();
    void OnClickDeleteObject();

    // Properties.
    void SetPropertiesPanel(TMenuboardGenericObject kind);
    void SetImageIndexSelector();
    void OnClickOrientation();
    void OnChangeResolution();
    void OnClickAddStockItem();
    void OnClickRemoveStockItem();
    void OnClickClearStockItem();
    void OnClickImageList();
    void OnClickLaunchImageMod();

    // Selection, snapping and alignment.
    void Select(TMenuboardObject* object, bool add = false);
    void ClearSelection();
    const std::vector<TMenuboardObject*>& Targets() const { return targets_; }
    void AdjustControlPosition(QWidget* control);
    void OnClickAlign(bool left);
    void OnClickSize(bool width, int tag);
    void OnClickSpaceEvenly(int tag);
    void OnClickBringToFront();
    void OnClickSendToBack();
    void OnChangePixelSnapValue();
    // Moves or sizes the targets as the mouse does, then ends as a drag ends.
    void MoveTargets(int dx, int dy);
    void SizeTarget(int width, int height);
    // Keys of the form and its canvas; true when taken.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Undo.
    void SaveLastAction();
    void RedoLastAction();
    static constexpr int MaxUndo = 100;

    TfrmMenuboardMod* Frm = nullptr;
    TKeypad Working;
    TOrganization Organization;
    TmgrKeypadWidget Widgets;
    TmgrKeypadGraphic Pictures, Fonts;
    TmgrStock Stock;
    TMyPanel* Canvas = nullptr;
    std::vector<TMenuboardObject*> Objects; // sorted by Tag
    std::deque<std::vector<std::unique_ptr<TKeypadWidget>>> UndoStack;
    TMenuboardObject* Current = nullptr;
    bool HandlersArmed = true;
    bool LayoutChanged = false;
    bool PlacingArmed = true;
    TMenuboardGenericObject PanelKind = moNone;
    TMenuboardWidgetType CurrentType = wtBackground;
    int VideoHeight = 0, VideoWidth = 0;
    int GridSize = 10;
    int CopySourceID = 0;
    int ClickCount = 0;
    QDateTime LastUndo;
    std::unique_ptr<IVideoPreview> Player;

private:
    void BuildHandlers();
    void AfterDraw(TMenuboardObject* object, TMenuboardWidgetType type, int x, int y, int w, int h, int tag,
                   const QString& name);
    void DrawWidget(const TKeypadWidget& w);
    void RemoveAllObjects();
    void RemoveObject(TMenuboardObject* object);
    void FollowLimits(); // menu items of the one-per-board kinds follow the board
    void ApplyFont(TMyTextObject* text, int fontID);
    TMyImageObject* FirstPicture(TMenuboardWidgetType type) const;
    std::vector<std::unique_ptr<TKeypadWidget>> Records() const;
    void Unarmed(const std::function<void()>& work);
    void ShowTargetInPanel();
    void SizeCtrlEnd();
    void SetStatus(const QString& text);
    bool ObjectFilter(QObject* watched, QEvent* event);
    void DragSelect(int mode, QPoint at);
    template <class O>
    O* Cur() const { return dynamic_cast<O*>(Current); }

    TKeypad* original_ = nullptr;
    std::vector<TMenuboardObject*> targets_;
    TSelectionOverlay* overlay_ = nullptr;
    QRubberBand* band_ = nullptr;
    QPoint bandStart_;
    bool banding_ = false;
    QObject* hook_ = nullptr;
    QPoint dragStart_;
    bool dragging_ = false, sizing_ = false, dragged_ = false;
    std::vector<QRect> dragFrom_;
    bool stockLoaded_ = false;
};

bool ExecuteModifyMenuboard(TKeypad* keypad, void* owner, const TClerk* clerk);
bool ExecuteAddMenuboard(TmgrKeypad* keypads, void* owner, const TClerk* clerk, const TOrganization* organisation,
                         int copySourceKeypadID);

// The font of a font graphic's description "size;bold;italic;underline;name" at canvas scale.
QFont MenuboardFont(const QString& description);

} // namespace bv
