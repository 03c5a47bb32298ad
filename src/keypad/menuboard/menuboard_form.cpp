// The form of the menu-board designer and its colour buttons.

#include "keypad/menuboard/menuboard_mod.h"

#include "framework/language.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv {

TColourButton::TColourButton(const QString& name, QWidget* parent) : QPushButton(parent)
{
    setObjectName(name);
    SetColour(0);
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ColourOf(colour_), this);
        if (chosen.isValid())
            Choose(BgrOf(chosen));
    });
}

void TColourButton::SetColour(int bgr)
{
    colour_ = bgr;
    setStyleSheet(QStringLiteral("QPushButton { background: %1; min-height: 18px; }").arg(ColourOf(bgr).name()));
}

void TColourButton::Choose(int bgr)
{
    SetColour(bgr);
    if (OnChange)
        OnChange();
}

namespace {

QSpinBox* Spin(const QString& name, int value = 0, int low = -99999, int high = 99999)
{
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

QGroupBox* Group(const QString& name, const QString& title, QFormLayout*& form)
{
    auto* g = new QGroupBox(title);
    g->setObjectName(name);
    form = new QFormLayout(g);
    form->setContentsMargins(4, 4, 4, 4);
    return g;
}

QAction* Item(QMenu* menu, const QString& name, const QString& caption, int tag)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setData(tag);
    return a;
}

QToolButton* Tool(const QString& name, const QString& caption, const QString& hint, QMenu* menu)
{
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setFixedSize(59, 55);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    return b;
}

} // namespace

TfrmMenuboardMod::TfrmMenuboardMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmMenuboardMod"));
    setWindowTitle(QStringLiteral("Add/Modify Menuboard"));
    resize(998, 652);
    const QString colour = CONST_COLOUR_STR();

    auto* main = new QVBoxLayout(pnlDialogMain);
    main->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Name")));
    edtName = new QLineEdit;
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(255);
    top->addWidget(edtName, 1);
    main->addLayout(top);
    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);

    // Tools.
    mnuShapes = new QMenu(this);
    itmRectangle = Item(mnuShapes, QStringLiteral("itmRectangle"), QStringLiteral("Rectangle"), 1);
    itmRoundedRectangle = Item(mnuShapes, QStringLiteral("itmRoundedRectangle"), QStringLiteral("Rounded Rectangle"), 2);
    itmCircle = Item(mnuShapes, QStringLiteral("itmCircle"), QStringLiteral("Circle"), 3);
    mnuText = new QMenu(this);
    itmPlain = Item(mnuText, QStringLiteral("itmPlain"), QStringLiteral("Plain Text"), 1);
    itmPLU = Item(mnuText, QStringLiteral("itmPLU"), QStringLiteral("PLU"), 2);
    QMenu* labels = mnuText->addMenu(QStringLiteral("Labels"));
    itmClockLabel = Item(labels, QStringLiteral("itmClockLabel"), QStringLiteral("Clock Label"), 3);
    itmPortMsgLabel = Item(labels, QStringLiteral("itmPortMsgLabel"), QStringLiteral("Port Message Label"), 4);
    itmPortMsgLabel->setVisible(false);
    itmTimerLabel = Item(labels, QStringLiteral("itmTimerLabel"), QStringLiteral("Timer Label"), 5);
    mnuImage = new QMenu(this);
    itmStatic = Item(mnuImage, QStringLiteral("itmStatic"), QStringLiteral("Static"), 1);
    itmLinked = Item(mnuImage, QStringLiteral("itmLinked"), QStringLiteral("Linked"), 2);
    itmSlideShow = Item(mnuImage, QStringLiteral("itmSlideShow"), QStringLiteral("Slide Show"), 3);
    itmVideo = Item(mnuImage, QStringLiteral("itmVideo"), QStringLiteral("Video"), 4);
    mnuObject = new QMenu(this);
    QMenu* align = mnuObject->addMenu(QStringLiteral("Align"));
    itmAlignLeft = Item(align, QStringLiteral("itmAlignLeft"), QStringLiteral("Align To Left"), 0);
    itmAlignTop = Item(align, QStringLiteral("itmAlignTop"), QStringLiteral("Align To Top"), 0);
    QMenu* width = mnuObject->addMenu(QStringLiteral("Width"));
    itmShrinkWidth = Item(width, QStringLiteral("itmShrinkWidth"), QStringLiteral("Shrink to Smallest"), 1);
    itmGrowWidth = Item(width, QStringLiteral("itmGrowWidth"), QStringLiteral("Grow to Largest"), 2);
    QMenu* height = mnuObject->addMenu(QStringLiteral("Height"));
    itmShrinkHeight = Item(height, QStringLiteral("itmShrinkHeight"), QStringLiteral("Shrink to Smallest"), 1);
    itmGrowHeight = Item(height, QStringLiteral("itmGrowHeight"), QStringLiteral("Grow to Largest"), 2);
    QMenu* order = mnuObject->addMenu(QStringLiteral("Order"));
    itmBringToFront = Item(order, QStringLiteral("itmBringToFront"), QStringLiteral("Bring To Front"), 0);
    itmSendToBack = Item(order, QStringLiteral("itmSendToBack"), QStringLiteral("Send to Back"), 0);
    QMenu* space = mnuObject->addMenu(QStringLiteral("Space Evenly"));
    itmSpaceVertically = Item(space, QStringLiteral("itmSpaceVertically"), QStringLiteral("Vertically"), 1);
    itmSpaceHorizontally = Item(space, QStringLiteral("itmSpaceHorizontally"), QStringLiteral("Horizontally"), 2);
    itmDelete = Item(mnuObject, QStringLiteral("itmDelete"), QStringLiteral("Delete"), 0);

    auto* tools = new QWidget;
    tools->setObjectName(QStringLiteral("pnlTools"));
    tools->setFixedWidth(73);
    auto* toolColumn = new QVBoxLayout(tools);
    btnMouse = Tool(QStringLiteral("btnMouse"), QStringLiteral("\u25A1"), QStringLiteral("Shapes"), mnuShapes);
    btnText = Tool(QStringLiteral("btnText"), QStringLiteral("T"), QStringLiteral("Text"), mnuText);
    btnText->setEnabled(false);
    btnImage = Tool(QStringLiteral("btnImage"), QStringLiteral("\u25A3"), QStringLiteral("Multimedia"), mnuImage);
    for (QToolButton* b : {btnMouse, btnText, btnImage})
        toolColumn->addWidget(b);
    toolColumn->addStretch();
    body->addWidget(tools);

    // Centre: the object strip, the canvas and the status bar.
    auto* centre = new QVBoxLayout;
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("Objects List")));
    cmbObjectsList = new QComboBox;
    cmbObjectsList->setObjectName(QStringLiteral("cmbObjectsList"));
    cmbObjectsList->setMinimumWidth(220);
    strip->addWidget(cmbObjectsList);
    strip->addWidget(new QLabel(QStringLiteral("Object Name")));
    edtObjectName = new QLineEdit;
    edtObjectName->setObjectName(QStringLiteral("edtObjectName"));
    edtObjectName->setMaxLength(50);
    strip->addWidget(edtObjectName);
    strip->addStretch();
    centre->addLayout(strip);
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollContents = new QWidget;
    ScrollContents->setMinimumSize(1000, 1000);
    ScrollBox1->setWidget(ScrollContents);
    centre->addWidget(ScrollBox1, 1);
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    centre->addWidget(StatusBar1);
    body->addLayout(centre, 1);

    // Right bar: one property group at a time, and the user options.
    auto* rightBar = new QScrollArea;
    rightBar->setObjectName(QStringLiteral("pnlRightBar"));
    rightBar->setFixedWidth(234);
    rightBar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* right = new QWidget;
    right->setFixedWidth(212);
    pnlRightBar = right;
    auto* groups = new QVBoxLayout(right);
    QFormLayout* f = nullptr;

    dxNavShapes = Group(QStringLiteral("dxNavShapes"), QStringLiteral("Shape"), f);
    ccmbShapeFill = new TColourButton(QStringLiteral("ccmbShapeFill"));
    ccmbShapeFill->SetColour(0xFFFFFF);
    ccmbShapeStroke = new TColourButton(QStringLiteral("ccmbShapeStroke"));
    f->addRow(QStringLiteral("Fill ") + colour, ccmbShapeFill);
    f->addRow(QStringLiteral("Border ") + colour, ccmbShapeStroke);
    f->addRow(QStringLiteral("Border Width"), spnShapeWeight = Spin(QStringLiteral("spnShapeWeight"), 1));
    f->addRow(QStringLiteral("Left"), spnShapeXPos = Spin(QStringLiteral("spnShapeXPos")));
    f->addRow(QStringLiteral("Top"), spnShapeYPos = Spin(QStringLiteral("spnShapeYPos")));
    f->addRow(QStringLiteral("Width"), spnShapeWidth = Spin(QStringLiteral("spnShapeWidth"), 50));
    f->addRow(QStringLiteral("Height"), spnShapeHeight = Spin(QStringLiteral("spnShapeHeight"), 50));

    dxNavText = Group(QStringLiteral("dxNavText"), QStringLiteral("Text"), f);
    cmbFontName = new QComboBox;
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    f->addRow(QStringLiteral("Font"), cmbFontName);
    ccmbTextFontColour = new TColourButton(QStringLiteral("ccmbTextFontColour"));
    f->addRow(QStringLiteral("Text ") + colour, ccmbTextFontColour);
    ccmbTextBoxColour = new TColourButton(QStringLiteral("ccmbTextBoxColour"));
    ccmbTextBoxColour->SetColour(0xFFFFFF);
    f->addRow(QStringLiteral("Background"), ccmbTextBoxColour);
    chkTransparentTextBox = new QCheckBox(QStringLiteral("Transparent"));
    chkTransparentTextBox->setObjectName(QStringLiteral("chkTransparentTextBox"));
    f->addRow(chkTransparentTextBox);
    cmbTextHorizAlignment = new QComboBox;
    cmbTextHorizAlignment->setObjectName(QStringLiteral("cmbTextHorizAlignment"));
    cmbTextHorizAlignment->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    f->addRow(QStringLiteral("Alignment H"), cmbTextHorizAlignment);
    cmbTextVertAlignment = new QComboBox;
    cmbTextVertAlignment->setObjectName(QStringLiteral("cmbTextVertAlignment"));
    cmbTextVertAlignment->addItems({QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")});
    cmbTextVertAlignment->setCurrentIndex(1);
    f->addRow(QStringLiteral("Alignment V"), cmbTextVertAlignment);
    f->addRow(QStringLiteral("Left"), spnTextXPos = Spin(QStringLiteral("spnTextXPos")));
    f->addRow(QStringLiteral("Top"), spnTextYPos = Spin(QStringLiteral("spnTextYPos")));
    f->addRow(QStringLiteral("Width"), spnTextWidth = Spin(QStringLiteral("spnTextWidth"), 150));
    lstStock = new QListWidget;
    lstStock->setObjectName(QStringLiteral("lstStock"));
    lstStock->setMaximumHeight(70);
    lstStock->setDragDropMode(QAbstractItemView::InternalMove);
    f->addRow(QStringLiteral("Linked Stock"), lstStock);
    auto* stockButtons = new QHBoxLayout;
    btnAddStockItem = new QPushButton(QStringLiteral("Add"));
    btnAddStockItem->setObjectName(QStringLiteral("btnAddStockItem"));
    btnRemoveStockItem = new QPushButton(QStringLiteral("Remove"));
    btnRemoveStockItem->setObjectName(QStringLiteral("btnRemoveStockItem"));
    btnClearStockItem = new QPushButton(QStringLiteral("Clear"));
    btnClearStockItem->setObjectName(QStringLiteral("btnClearStockItem"));
    for (QPushButton* b : {btnAddStockItem, btnRemoveStockItem, btnClearStockItem})
        stockButtons->addWidget(b);
    f->addRow(stockButtons);
    f->addRow(QStringLiteral("Default Item"), spnImageIndex = Spin(QStringLiteral("spnImageIndex"), 0, 0, 0));
    spnImageIndex->setToolTip(QStringLiteral("Use image from selected stock item"));
    chkAcceptFocus = new QCheckBox(QStringLiteral("Accept Focus"));
    chkAcceptFocus->setObjectName(QStringLiteral("chkAcceptFocus"));
    chkAcceptFocus->setChecked(true);
    f->addRow(chkAcceptFocus);
    chkUseTermDesc = new QCheckBox(QStringLiteral("Use Terminal Desc"));
    chkUseTermDesc->setObjectName(QStringLiteral("chkUseTermDesc"));
    f->addRow(chkUseTermDesc);
    dtpStartTime = new QTimeEdit;
    dtpStartTime->setObjectName(QStringLiteral("dtpStartTime"));
    dtpStartTime->setDisplayFormat(QStringLiteral("HH:mm"));
    f->addRow(QStringLiteral("Start Time"), dtpStartTime);
    f->addRow(QStringLiteral("Duration (sec)"), spnTimerDuration = Spin(QStringLiteral("spnTimerDuration"), 5));
    spnPortNumber = Spin(QStringLiteral("spnPortNumber"));
    spnPortMsgDuration = Spin(QStringLiteral("spnPortMsgDuration"), 1);
    spnPortNumber->setVisible(false);
    spnPortMsgDuration->setVisible(false);

    dxNavMultimedia = Group(QStringLiteral("dxNavMultimedia"), QStringLiteral("Multimedia"), f);
    auto* imageRow = new QHBoxLayout;
    lblImage = new QLabel(QStringLiteral("Image"));
    lblImage->setObjectName(QStringLiteral("lblImage"));
    btnLaunchGraphicMod = new QPushButton(QStringLiteral("..."));
    btnLaunchGraphicMod->setObjectName(QStringLiteral("btnLaunchGraphicMod"));
    imageRow->addWidget(lblImage);
    imageRow->addWidget(btnLaunchGraphicMod);
    f->addRow(imageRow);
    f->addRow(QStringLiteral("Left"), spnImageXPos = Spin(QStringLiteral("spnImageXPos")));
    f->addRow(QStringLiteral("Top"), spnImageYPos = Spin(QStringLiteral("spnImageYPos")));
    f->addRow(QStringLiteral("Width"), spnImageWidth = Spin(QStringLiteral("spnImageWidth"), 50));
    f->addRow(QStringLiteral("Height"), spnImageHeight = Spin(QStringLiteral("spnImageHeight"), 50));
    lstImages = new QListWidget;
    lstImages->setObjectName(QStringLiteral("lstImages"));
    lstImages->setMaximumHeight(90);
    f->addRow(new QLabel(QStringLiteral("Slide Show Images (max 10)")));
    f->addRow(lstImages);
    lblVideoPreview = new QLabel(QStringLiteral("Video Preview"));
    lblVideoPreview->setObjectName(QStringLiteral("lblVideoPreview"));
    lblVideoPreview->setWordWrap(true);
    f->addRow(lblVideoPreview);

    dxNavBackground = Group(QStringLiteral("dxNavBackground"), QStringLiteral("Background"), f);
    ccmbBGColour = new TColourButton(QStringLiteral("ccmbBGColour"));
    ccmbBGColour->SetColour(0xFFFFFF);
    f->addRow(colour, ccmbBGColour);
    f->addRow(QStringLiteral("Cycle (sec)"), spnCycleTime = Spin(QStringLiteral("spnCycleTime"), 5));
    rdoPortrait = new QRadioButton(QStringLiteral("Portrait"));
    rdoPortrait->setObjectName(QStringLiteral("rdoPortrait"));
    rdoLandscape = new QRadioButton(QStringLiteral("Landscape"));
    rdoLandscape->setObjectName(QStringLiteral("rdoLandscape"));
    rdoLandscape->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(rdoPortrait);
    orientation->addWidget(rdoLandscape);
    f->addRow(QStringLiteral("Orientation"), orientation);
    cmbResolution = new QComboBox;
    cmbResolution->setObjectName(QStringLiteral("cmbResolution"));
    cmbResolution->addItems({QStringLiteral("1280 x 720"), QStringLiteral("1360 x 768"), QStringLiteral("1920 x 1080")});
    cmbResolution->setCurrentIndex(1);
    cmbResolution->setEnabled(false);
    f->addRow(QStringLiteral("Resolution"), cmbResolution);

    dxNavUserOptions = Group(QStringLiteral("dxNavUserOptions"), QStringLiteral("User Options"), f);
    f->addRow(QStringLiteral("Pixel Snap"), spnPixelSnap = Spin(QStringLiteral("spnPixelSnap"), 10, 0, 100));
    chkGridLines = new QCheckBox(QStringLiteral("Grid Lines"));
    chkGridLines->setObjectName(QStringLiteral("chkGridLines"));
    chkGridLines->setChecked(true);
    f->addRow(chkGridLines);

    for (QGroupBox* g : {dxNavShapes, dxNavText, dxNavMultimedia, dxNavBackground, dxNavUserOptions})
        groups->addWidget(g);
    groups->addStretch();
    rightBar->setWidget(right);
    body->addWidget(rightBar);
}

} // namespace bv
