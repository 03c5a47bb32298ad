// The menu-board designer: opening, loading and saving a board.

#include "keypad/menuboard/menuboard_mod.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "core/till_update_kinds.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/xml_access.h"
#include "objects/venue/child_list.h"
#include "objects/venue/till.h"
#include "objects/venue/till_update.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QRubberBand>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>

namespace bv {

namespace {

class TNoVideoPreview final : public IVideoPreview {
public:
    bool Available() const override { return false; }
    bool Open(const QString&) override { return false; }
    void Close() override {}
    qint64 LengthMs() const override { return 0; }
};

std::function<std::unique_ptr<IVideoPreview>()>& VideoPreviewFactory()
{
    static std::function<std::unique_ptr<IVideoPreview>()> factory;
    return factory;
}

const QSize kResolutions[] = {{1280, 720}, {1360, 768}, {1920, 1080}};

// What a stored row says, without its key: two boards that agree here look the same on a till.
QString Signature(const TKeypadWidget& w)
{
    return QStringList{QString::number(w.WidgetTypeID), w.Description, QString::number(w.SequenceNumber),
                       QString::number(w.WLeft), QString::number(w.WTop), QString::number(w.Width),
                       QString::number(w.Height), w.Data, w.PropertiesData, w.PropertiesDataXML}
        .join(QChar(0x1F));
}

} // namespace

std::unique_ptr<IVideoPreview> CreateVideoPreview()
{
    if (VideoPreviewFactory())
        if (auto player = VideoPreviewFactory()())
            return player;
    return std::make_unique<TNoVideoPreview>();
}

void SetVideoPreviewFactory(std::function<std::unique_ptr<IVideoPreview>()> factory)
{
    VideoPreviewFactory() = std::move(factory);
}

QFont MenuboardFont(const QString& description)
{
    // Entries separated by ";", '"' quoting an entry that holds one.
    QStringList entries;
    QString current;
    bool quoted = false;
    for (QChar c : description) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(';') && !quoted) {
            entries << current;
            current.clear();
        } else
            current += c;
    }
    entries << current;
    QFont font;
    if (entries.size() > 4 && !entries[4].isEmpty())
        font.setFamily(entries[4]);
    const int size = entries.value(0).toInt() / 2;
    if (size > 0)
        font.setPointSize(size);
    font.setBold(entries.value(1) == QLatin1String("1"));
    font.setItalic(entries.value(2) == QLatin1String("1"));
    font.setUnderline(entries.value(3) == QLatin1String("1"));
    return font;
}

// ---- The director

TddMenuboardMod::TddMenuboardMod(void* owner) : TddBASEMod(owner, false)
{
    CreateForm(Frm);
    InitializeFormState(Frm, QStringLiteral("Software\\Vemra POS\\Orbisane\\Crandisk\\MenuboardMod\\"));
    Player = CreateVideoPreview();
    if (!Player->Available())
        Frm->lblVideoPreview->setText(QStringLiteral("Video preview is not available: no video player is installed on this computer."));
    Working.ActivateSubjects(true, false);
    Stock.ReferenceFlag = false;

    Canvas = new TMyPanel(Frm->ScrollContents);
    Canvas->setGeometry(20, 45, 680, 384);
    Canvas->setFocusPolicy(Qt::ClickFocus);
    band_ = new QRubberBand(QRubberBand::Rectangle, Canvas);

    Pictures.Flt()->KeypadGraphicTypeID = KeypadGraphicTypeToInteger(kgtImage);
    Pictures.Load();
    for (int i = 0; i < Pictures.GetCount(); ++i) {
        auto* item = new QListWidgetItem(Pictures.GetItem(i)->Description, Frm->lstImages);
        item->setData(Qt::UserRole, Pictures.GetItem(i)->ID);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    Fonts.Flt()->KeypadGraphicTypeID = KeypadGraphicTypeToInteger(kgtFont);
    Fonts.Load();
    for (int i = 0; i < Fonts.GetCount(); ++i)
        Frm->cmbFontName->addItem(Fonts.GetItem(i)->Description, Fonts.GetItem(i)->ID);
    if (Frm->cmbFontName->count() > 0) {
        Frm->btnText->setEnabled(true);
        Frm->cmbFontName->setCurrentIndex(0);
    } else
        Frm->btnText->setToolTip(QStringLiteral("No keypad fonts available"));

    BuildHandlers();
    LastUndo = QDateTime::currentDateTime();
    SetPropertiesPanel(moNone);
}

TddMenuboardMod::~TddMenuboardMod()
{
    if (Player)
        Player->Close();
    FinalizeFormState();
    RemoveAllObjects();
    DestroyForm(Frm);
}

void TddMenuboardMod::InitializeOrganization(const TOrganization* organisation)
{
    if (!organisation)
        return;
    Organization.Assign(organisation);
    stockLoaded_ = false;
}

void TddMenuboardMod::AssignOriginalToObject()
{
    original_ = dynamic_cast<TKeypad*>(Object);
    if (original_) {
        Working.Assign(original_);
        Working.ActivateSubjects(true, false);
    }
    Object = &Working;
}

void TddMenuboardMod::AddToList()
{
    if (!Manager)
        return;
    TBASEObject* added = Manager->Add();
    added->ActivateSubjects(true, false);
    added->Assign(&Working);
    added->SetManager(Manager);
    added->SetChanged();
    Manager->SetChanged();
}

void TddMenuboardMod::SaveToList()
{
    if (original_ && original_ != &Working)
        original_->Assign(&Working);
    if (Manager)
        Manager->SetChanged();
}

void TddMenuboardMod::CopyGUIToObject()
{
    if (IsModeAdd()) {
        Working.GenerateLogicalID();
        Working.Organization->Assign(&Organization);
        Working.TerminalType->Clear();
        Working.TerminalType->ID = 28;
        Working.TerminalType->Load();
    }
    Working.Description = Frm->edtName->text();
}

void TddMenuboardMod::ValidateGUI()
{
    TddBASEMod::ValidateGUI();
    if (Working.Description.trimmed().isEmpty())
        ErrorList << QStringLiteral("Please enter a Name");
    else if (KeypadNameExists(Working.ID, Working.Description))
        ErrorList << QStringLiteral("Keypad name already exists");
}

void TddMenuboardMod::CopyObjectToGUI()
{
    Loading = true;
    Frm->edtName->setText(Working.Description);
    if (Working.Description.isEmpty()) {
        const int count = Working.DB()->DataInstancesWhereSQL(BoSql{QStringLiteral(" ID <> 0 ")});
        Frm->edtName->setText(QStringLiteral("MenuBoard ") + QString::number(count + 1));
    }
    Widgets.Clear();
    if (CopySourceID != 0) {
        TKeypad source;
        source.ID = CopySourceID;
        source.Load();
        if (source.DB()->IsLoaded()) {
            Widgets.SetNew();
            Widgets.Flt()->KeypadID = CopySourceID;
            Widgets.Load();
            for (int i = 0; i < Widgets.GetCount(); ++i)
                Widgets.GetItem(i)->SetNew(); // stored as rows of the new board
        }
    } else if (Working.ID != 0) {
        Widgets.Flt()->KeypadID = Working.ID;
        Widgets.LoadShared();
    }
    Widgets.SortBySequenceNumber();
    for (int i = 0; i < Widgets.GetCount(); ++i) {
        const TKeypadWidget& w = *Widgets.GetItem(i);
        CurrentType = w.WidgetTypeIDAsMenuboardWidgetType();
        try {
            DrawWidget(w);
        } catch (const std::exception& e) {
            ShowMessageBox(QString::fromUtf8(e.what()), QStringLiteral("Menu Board"));
        }
    }
    RefreshObjectListCombo();
    PlacingArmed = false;
    // What loading did is not the user's to undo.
    UndoStack.clear();
    Loading = false;
}

void TddMenuboardMod::DrawWidget(const TKeypadWidget& w)
{
    auto value = [&w](const char* name) { return w.GetWidgetPropertyValue(QLatin1String(name)).toInt(); };
    switch (w.WidgetTypeIDAsMenuboardGenericObject()) {
    case moNone: {
        Frm->rdoPortrait->setChecked(value("ORIENTATION") == 1);
        if (!Frm->rdoPortrait->isChecked())
            Frm->rdoLandscape->setChecked(true);
        Frm->ccmbBGColour->Choose(value("BGCOLOUR"));
        Frm->spnCycleTime->setValue(value("CYCLETIME"));
        for (int i = 0; i < 3; ++i)
            if (QSize(w.Width, w.Height) == kResolutions[i])
                Frm->cmbResolution->setCurrentIndex(i);
        break;
    }
    case moShape:
        DrawShape(w.WLeft / 2, w.WTop / 2, w.Width / 2, w.Height / 2, value("PENWIDTH"), value("PENCOLOUR"),
                  value("BRUSHCOLOUR"), w.SequenceNumber, w.Description);
        break;
    case moText:
        DrawText(w.WLeft / 2, w.WTop / 2, w.Width / 2, value("FONTID"), value("FONTCOLOUR"), value("COLOUR"),
                 value("HORIZALIGNINDEX"), value("VERTALIGNINDEX"), value("ACCEPTFOCUS"), value("SHOWPRICE"),
                 value("IMAGEINDEX"), w.SequenceNumber, value("USETERMDESCRIPTION"),
                 w.GetWidgetPropertyValue(QStringLiteral("STOCKIDLIST")), w.Description, w.Data, w.Height / 2);
        break;
    case moMultimedia:
        DrawImage(w.WLeft / 2, w.WTop / 2, w.Width / 2, w.Height / 2, w.SequenceNumber, value("VIDEOFRAMES"), w.Data,
                  w.Description);
        break;
    }
}

std::vector<std::unique_ptr<TKeypadWidget>> TddMenuboardMod::Records() const
{
    const int n = int(Objects.size());
    int shapes = 1, pictures = n + 1, texts = 2 * n + 1;
    std::vector<std::unique_ptr<TKeypadWidget>> records;
    for (TMenuboardObject* o : Objects) {
        auto w = std::make_unique<TKeypadWidget>();
        QWidget* c = o->Widget();
        w->Description = c->objectName();
        w->WLeft = 2 * c->x();
        w->WTop = 2 * c->y();
        w->Width = 2 * c->width();
        w->Height = 2 * c->height();
        switch (o->Kind()) {
        case moShape: w->SequenceNumber = shapes++; break;
        case moMultimedia: w->SequenceNumber = pictures++; break;
        default: w->SequenceNumber = texts++; break;
        }
        w->WidgetTypeID = o->MenuboardWidgetTypeAsInteger();
        w->Data = o->Data();
        w->PropertiesData = o->PropertiesData();
        w->PropertiesDataXML = o->PropertiesDataXML();
        records.push_back(std::move(w));
    }
    return records;
}

bool TddMenuboardMod::ExternalSaveData()
{
    TDatabaseDirector* director = BoDirector();
    if (!director) {
        ShowMessageBox(QStringLiteral("The menu board was not saved: no database."), QStringLiteral("Menu Board"));
        return false;
    }
    int boardID = 0;
    QStringList before, after;
    QString failure;
    bool saved = false;
    try {
        saved = SaveTogether([&] {
            if (Manager) {
                Manager->SetChanged();
                Manager->Save();
            } else if (IsModeAdd()) {
                Working.SetChanged();
                Working.Save();
            }
            TKeypad* board = &Working;
            if (Working.ID == 0 && Manager && Manager->GetCount() > 0)
                board = dynamic_cast<TKeypad*>(Manager->GetItem(Manager->GetCount() - 1));
            boardID = board ? board->ID : 0;
            if (boardID <= 0) {
                failure = QStringLiteral("the keypad was not stored");
                return false;
            }
            // The board's rows as they are now go, whoever wrote them; the new rows take fresh keys.
            TmgrKeypadWidget old;
            old.Flt()->KeypadID = boardID;
            old.Load();
            for (int i = 0; i < old.GetCount(); ++i)
                before << Signature(*old.GetItem(i));
            old.SetAllRemoved();
            old.Save();

            Widgets.Clear();
            Widgets.ReferenceKeypadID = boardID;
            TKeypadWidget* background = Widgets.Add();
            background->WidgetTypeID = MenuboardWidgetTypeEnumToInteger(wtBackground);
            TMyMenuboardObjectXML xml;
            xml.Orientation = Frm->rdoLandscape->isChecked() ? 0 : 1;
            xml.BGColour = Canvas->Colour();
            xml.BGColour16 = Color24BitTo16Bit(Canvas->Colour());
            xml.CycleTime = Frm->spnCycleTime->value();
            background->PropertiesDataXML = xml.GetXML();
            const int resolution = Frm->cmbResolution->currentIndex();
            if (resolution >= 0 && resolution < 3) {
                background->Width = kResolutions[resolution].width();
                background->Height = kResolutions[resolution].height();
            }
            for (auto& record : Records()) {
                TKeypadWidget* w = Widgets.Add();
                w->Assign(record.get());
            }
            for (int i = 0; i < Widgets.GetCount(); ++i) {
                Widgets.GetItem(i)->KeypadID = boardID;
                Widgets.GetItem(i)->SetChanged();
                after << Signature(*Widgets.GetItem(i));
            }
            Widgets.SetChanged();
            Widgets.Save();
            for (int i = 0; i < Widgets.GetCount(); ++i)
                if (Widgets.GetItem(i)->ID == 0 || Widgets.GetItem(i)->DB()->PersistentState() == psLoadErr) {
                    failure = QStringLiteral("widget ") + Widgets.GetItem(i)->Description + QStringLiteral(" could not be stored");
                    return false;
                }
            return true;
        });
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        saved = false;
    }
    if (!saved) {
        const QString text = QStringLiteral("The menu board was not saved") + (failure.isEmpty() ? QString() : QStringLiteral(": ") + failure)
            + QStringLiteral(". The stored board is unchanged.");
        LogActivity(QStringLiteral("TddMenuboardMod.ExternalSaveData: ") + text);
        ShowMessageBox(text, QStringLiteral("Menu Board"));
        return false;
    }
    BoMarkTableChanged(QStringLiteral("tblKeypadWidget"));
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after)
        LayoutChanged = true;
    if (!LayoutChanged)
        return true;
    try {
        TmgrTill tills;
        tills.ReferenceFlag = false;
        tills.Flt()->KeypadID = boardID;
        tills.Load();
        for (int i = 0; i < tills.GetCount(); ++i)
            PostTillUpdateTillPriority(tills.GetItem(i)->ID, TillUpdateKind::KeypadGraphics, QString(), 0);
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("The menu board was saved, but its terminals were not told to reload it: ")
            + QString::fromUtf8(e.what());
        LogActivity(QStringLiteral("TddMenuboardMod.ExternalSaveData: ") + text);
        ShowMessageBox(text, QStringLiteral("Menu Board"));
    }
    return true;
}

// ---- Entry points

bool ExecuteModifyMenuboard(TKeypad* keypad, void* owner, const TClerk* clerk)
{
    if (!keypad)
        return false;
    if (!keypad->IsChanged())
        keypad->Load();
    keypad->ActivateSubjects(true, false);
    TddMenuboardMod director(owner);
    director.Frm->setWindowTitle(QStringLiteral("Modify MenuBoard"));
    director.InitializeModify(keypad);
    if (clerk)
        director.InitializeSystemClerk(clerk);
    if (director.Working.Organization->ID != 0)
        director.InitializeOrganization(director.Working.Organization.get());
    if (director.Direct() != 1)
        return false;
    keypad->Assign(&director.Working);
    keypad->SetChanged();
    return director.ExternalSaveData();
}

bool ExecuteAddMenuboard(TmgrKeypad* keypads, void* owner, const TClerk* clerk, const TOrganization* organisation,
                         int copySourceKeypadID)
{
    TddMenuboardMod director(owner);
    director.Frm->setWindowTitle(QStringLiteral("Add MenuBoard"));
    director.InitializeAdd(keypads);
    if (clerk)
        director.InitializeSystemClerk(clerk);
    if (organisation)
        director.InitializeOrganization(organisation);
    director.CopySourceID = copySourceKeypadID;
    if (!director.DirectBoolean())
        return false;
    return director.ExternalSaveData();
}

} // namespace bv
