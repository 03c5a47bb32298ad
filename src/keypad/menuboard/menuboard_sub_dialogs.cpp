#include "keypad/menuboard/menuboard_sub_dialogs.h"

#include "core/message_box.h"
#include "framework/language.h"
#include "keypad/menuboard/menuboard_mod.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace bv {

// ---- Picture or video

TfrmMenuboardGraphicMod::TfrmMenuboardGraphicMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmMenuboardGraphicMod"));
    setWindowTitle(QStringLiteral("Add/Modify Menuboard Multimedia"));
    auto* main = new QVBoxLayout(pnlDialogMain);
    pnlTop = new QWidget;
    auto* top = new QFormLayout(pnlTop);
    cmbGraphic = new QComboBox;
    cmbGraphic->setObjectName(QStringLiteral("cmbGraphic"));
    top->addRow(QStringLiteral("Multimedia"), cmbGraphic);
    main->addWidget(pnlTop);
    pnlCentre = new QWidget;
    auto* centre = new QVBoxLayout(pnlCentre);
    imgMenuboardGraphic = new QLabel;
    imgMenuboardGraphic->setObjectName(QStringLiteral("imgMenuboardGraphic"));
    imgMenuboardGraphic->setFixedSize(240, 160);
    imgMenuboardGraphic->setScaledContents(true);
    imgMenuboardGraphic->setFrameShape(QFrame::Box);
    centre->addWidget(imgMenuboardGraphic, 0, Qt::AlignCenter);
    main->addWidget(pnlCentre);
    pnlVideo = new QWidget;
    pnlVideo->setObjectName(QStringLiteral("pnlVideo"));
    auto* video = new QVBoxLayout(pnlVideo);
    lblPlayer = new QLabel;
    lblPlayer->setWordWrap(true);
    video->addWidget(lblPlayer);
    auto* info = new QGroupBox(QStringLiteral("File Information"));
    auto* infoLayout = new QVBoxLayout(info);
    lblMovieName = new QLabel(QStringLiteral("Name:"));
    lblMovieName->setObjectName(QStringLiteral("lblMovieName"));
    lblLength = new QLabel(QStringLiteral("Length:"));
    lblLength->setObjectName(QStringLiteral("lblLength"));
    infoLayout->addWidget(lblMovieName);
    infoLayout->addWidget(lblLength);
    video->addWidget(info);
    main->addWidget(pnlVideo);
    pnlVideo->hide();
}

TddMenuboardGraphicMod::TddMenuboardGraphicMod(void* owner) : TddBASEMod(owner, false)
{
    CreateForm(Frm);
    InitializeFormState(Frm, QStringLiteral("Software\\Vemra POS\\Orbisane\\Crandisk\\MenuboardGraphicMod\\"));
    Player = CreateVideoPreview();
    Frm->lblPlayer->setText(Player->Available() ? QString()
                                                : QStringLiteral("Video preview is not available: no video player is installed on this computer."));
    QObject::connect(Frm->cmbGraphic, &QComboBox::currentIndexChanged, Frm, [this] { OnSelectLoadImage(); });
}

TddMenuboardGraphicMod::~TddMenuboardGraphicMod()
{
    Player->Close();
    FinalizeFormState();
    DestroyForm(Frm);
}

void TddMenuboardGraphicMod::InitializeDialog(TMenuboardWidgetType type)
{
    const bool video = type == wtVideo;
    Graphics.Flt()->KeypadGraphicTypeID = KeypadGraphicTypeToInteger(video ? kgtVideo : kgtImage);
    Frm->pnlVideo->setVisible(video);
    Frm->pnlCentre->setVisible(!video);
    Graphics.Clear();
    Graphics.Load();
    QSignalBlocker block(Frm->cmbGraphic);
    Frm->cmbGraphic->clear();
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < Graphics.GetCount(); ++i)
        entries.emplace_back(Graphics.GetItem(i)->Description, Graphics.GetItem(i)->ID);
    std::sort(entries.begin(), entries.end());
    for (const auto& [text, id] : entries)
        Frm->cmbGraphic->addItem(text, id);
    Frm->cmbGraphic->setCurrentIndex(-1);
    Frm->adjustSize();
}

void TddMenuboardGraphicMod::AssignOriginalToObject()
{
    if (auto* g = dynamic_cast<TKeypadGraphic*>(Object); g && g != &Working)
        Working.Assign(g);
    Object = &Working;
}

void TddMenuboardGraphicMod::SaveToList() {}

void TddMenuboardGraphicMod::CopyObjectToGUI()
{
    Frm->cmbGraphic->setCurrentIndex(Frm->cmbGraphic->findData(Working.ID));
}

void TddMenuboardGraphicMod::ValidateGUI()
{
    TddBASEMod::ValidateGUI();
    if (Frm->cmbGraphic->currentIndex() < 0)
        ErrorList << QStringLiteral("Must select an item from list.");
}

void TddMenuboardGraphicMod::OnSelectLoadImage()
{
    Player->Close();
    const int id = Frm->cmbGraphic->currentData().toInt();
    if (auto* g = dynamic_cast<TKeypadGraphic*>(Graphics.ObjectByID(id)))
        Working.Assign(g);
    ExecuteLoadImage();
}

void TddMenuboardGraphicMod::ExecuteLoadImage()
{
    if (!QFileInfo::exists(Working.GraphicPath)) {
        ShowMessageBox(QStringLiteral("File does not exist in specified path"), QStringLiteral("Menu Board"));
        return;
    }
    if (IntegerToKeypadGraphicType(Working.KeypadGraphicTypeID) != kgtImage) {
        Frm->imgMenuboardGraphic->hide();
        Player->Open(Working.GraphicPath);
        Frm->lblMovieName->setText(QStringLiteral("Name:   ") + QFileInfo(Working.GraphicPath).fileName());
        Frm->lblLength->setText(QStringLiteral("Length: ") + QString::number(Player->LengthMs() / 1000) + QStringLiteral(" sec"));
        return;
    }
    Frm->imgMenuboardGraphic->setPixmap(QPixmap(Working.GraphicPath));
}

// ---- Stock item and font

TfrmMenuboardStockMod::TfrmMenuboardStockMod(QWidget* parent) : TfrmBASEDialog(parent)
{
    setObjectName(QStringLiteral("frmMenuboardStockMod"));
    setWindowTitle(QStringLiteral("Add Stock Item"));
    auto* form = new QFormLayout(pnlDialogMain);
    cxStock = new QComboBox;
    cxStock->setObjectName(QStringLiteral("cxStock"));
    cxStock->setMinimumWidth(240);
    form->addRow(QStringLiteral("Stock"), cxStock);
    cmbFontName = new QComboBox;
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    form->addRow(QStringLiteral("Font"), cmbFontName);
}

TddMenuboardStockMod::TddMenuboardStockMod(void* owner) : TddBASEMod(owner, false)
{
    CreateForm(Frm);
    InitializeFormState(Frm, QStringLiteral("Software\\Vemra POS\\Orbisane\\Crandisk\\MenuboardStockMod\\"));
    Stock.ReferenceFlag = false;
    Fonts.Flt()->KeypadGraphicTypeID = KeypadGraphicTypeToInteger(kgtFont);
    Fonts.Load();
    Frm->cmbFontName->addItem(WILDCARDSTRINGNULL(), 0);
    for (int i = 0; i < Fonts.GetCount(); ++i)
        Frm->cmbFontName->addItem(Fonts.GetItem(i)->Description, Fonts.GetItem(i)->ID);
    InitializeCombo();
}

TddMenuboardStockMod::~TddMenuboardStockMod()
{
    FinalizeFormState();
    DestroyForm(Frm);
}

void TddMenuboardStockMod::InitializeOrganization(const TOrganization& organisation)
{
    Organization.Assign(&organisation);
    InitializeCombo();
}

void TddMenuboardStockMod::InitializeCombo()
{
    Stock.Clear();
    Stock.Flt()->Clear();
    Stock.Flt()->OrganizationID = Organization.ID;
    Stock.Flt()->Saleable = bfFilterYes;
    Stock.Flt()->SetOrderDescription();
    Stock.Load();
    Frm->cxStock->clear();
    for (int i = 0; i < Stock.GetCount(); ++i) {
        const TStock* s = Stock.GetItem(i);
        if (s->PLU > 0 && s->PLU < 19000)
            Frm->cxStock->addItem(s->Description, s->ID);
    }
    Frm->cxStock->setCurrentIndex(-1);
}

void TddMenuboardStockMod::CopyGUIToObject()
{
    WorkingStock.Clear();
    WorkingFont.Clear();
    if (auto* s = dynamic_cast<TStock*>(Stock.ObjectByID(Frm->cxStock->currentData().toInt())))
        WorkingStock.Assign(s);
    if (auto* f = dynamic_cast<TKeypadGraphic*>(Fonts.ObjectByID(Frm->cmbFontName->currentData().toInt())))
        WorkingFont.Assign(f);
}

void TddMenuboardStockMod::ValidateGUI()
{
    TddBASEMod::ValidateGUI();
    if (WorkingStock.ID == 0)
        ErrorList << QStringLiteral("Must select a Stock item.");
    if (WorkingFont.ID == 0)
        ErrorList << QStringLiteral("Must select a Font.");
}

} // namespace bv
