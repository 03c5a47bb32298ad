// The menu-board designer: placing, drawing, the properties panel, selection, snapping,
// alignment and undo.

#include "keypad/menuboard/menuboard_mod.h"

#include "core/message_box.h"
#include "framework/common_convert.h"
#include "keypad/menuboard/menuboard_sub_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeEdit>
#include <QToolButton>
#include <algorithm>

namespace bv {

// The size control's handles: navy squares at the corners and edge midpoints of each target.
class TSelectionOverlay : public QWidget {
public:
    TSelectionOverlay(QWidget* parent, const std::vector<TMenuboardObject*>& targets) : QWidget(parent), targets_(targets)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void Refresh()
    {
        setGeometry(parentWidget()->rect());
        raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (TMenuboardObject* t : targets_) {
            const QRect r = t->Widget()->geometry();
            const QColor colour = t->Widget()->isEnabled() ? QColor(Qt::darkBlue) : QColor(Qt::gray);
            for (QPoint c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), QPoint(r.center().x(), r.top()),
                             QPoint(r.center().x(), r.bottom()), QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y())})
                p.fillRect(QRect(c - QPoint(2, 2), QSize(5, 5)), colour);
        }
    }

private:
    const std::vector<TMenuboardObject*>& targets_;
};

namespace {

class TEventHook : public QObject {
public:
    TEventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> filter) : QObject(parent), filter_(std::move(filter)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return filter_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> filter_;
};

void Say(const QString& text) { ShowMessageBox(text, QStringLiteral("Menu Board")); }

bool IsLabel(TMenuboardWidgetType t) { return t == wtTimerLabel || t == wtPortMsgLabel || t == wtClockLabel; }
bool IsDynamic(TMenuboardWidgetType t) { return t == wtLinked || t == wtSlideShow || t == wtVideo; }

QString KindCaption(TMenuboardWidgetType t)
{
    static const char* const captions[] = {"   RECTANGLE", "   ROUNDED RECTANGLE", "   CIRCLE", "   PLAIN TEXT", "   PLU",
                                           "   TIMER LABEL", "   PORT MESSAGE LABEL", "   CLOCK LABEL", "   STATIC",
                                           "   LINKED", "   SLIDE SHOW", "   VIDEO", ""};
    return QString::fromLatin1(captions[int(t)]);
}

// The ";" list with entry `index` set, padded with "0".
QString SetEntry(const QString& list, int index, const QString& value)
{
    QStringList parts = list.isEmpty() ? QStringList() : list.split(QLatin1Char(';'));
    while (parts.size() <= index)
        parts << QStringLiteral("0");
    parts[index] = value;
    return parts.join(QLatin1Char(';'));
}

int Snap(int value, int grid) { return grid > 1 ? qRound(double(value) / grid) * grid : value; }

// The graphic of that ID from the list, else from the database; nullptr when there is none.
const TKeypadGraphic* FindGraphic(TmgrKeypadGraphic& list, TKeypadGraphic& spare, int id)
{
    if (id <= 0)
        return nullptr;
    if (auto* g = dynamic_cast<TKeypadGraphic*>(list.ObjectByID(id)))
        return g;
    spare.Clear();
    spare.ID = id;
    spare.Load();
    return spare.DB()->IsLoaded() ? &spare : nullptr;
}

} // namespace

void TddMenuboardMod::Unarmed(const std::function<void()>& work)
{
    const bool was = HandlersArmed;
    HandlersArmed = false;
    try {
        work();
    } catch (...) {
        HandlersArmed = was;
        throw;
    }
    HandlersArmed = was;
}

void TddMenuboardMod::SetStatus(const QString& text) { Frm->StatusBar1->showMessage(text); }

// ---- Wiring

void TddMenuboardMod::BuildHandlers()
{
    TfrmMenuboardMod* f = Frm;
    overlay_ = new TSelectionOverlay(Canvas, targets_);
    overlay_->Refresh();
    hook_ = new TEventHook(f, [this](QObject* o, QEvent* e) { return ObjectFilter(o, e); });
    f->installEventFilter(hook_);

    Canvas->OnMouseDown = [this](QMouseEvent* e) {
        Canvas->setFocus();
        OnClickMenuboard(e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
        Frm->ScrollBox1->update();
    };
    Canvas->OnMouseMove = [this](QMouseEvent* e) {
        if (banding_)
            DragSelect(1, e->position().toPoint());
    };
    Canvas->OnMouseUp = [this](QMouseEvent* e) {
        if (banding_)
            DragSelect(2, e->position().toPoint());
        Canvas->update();
    };

    QObject::connect(f->btnMouse, &QToolButton::clicked, f, [this] { OnClickMouseObjectType(); });
    QObject::connect(f->btnText, &QToolButton::clicked, f, [this] { ChooseType(wtPlain); });
    QObject::connect(f->btnImage, &QToolButton::clicked, f, [this] { ChooseType(wtStatic); });
    const std::pair<QAction*, TMenuboardWidgetType> items[] = {
        {f->itmRectangle, wtRectangle}, {f->itmRoundedRectangle, wtRoundedRectangle}, {f->itmCircle, wtCirlce},
        {f->itmPlain, wtPlain}, {f->itmPLU, wtPLU}, {f->itmClockLabel, wtClockLabel}, {f->itmPortMsgLabel, wtPortMsgLabel},
        {f->itmTimerLabel, wtTimerLabel}, {f->itmStatic, wtStatic}, {f->itmLinked, wtLinked},
        {f->itmSlideShow, wtSlideShow}, {f->itmVideo, wtVideo}};
    for (auto [action, type] : items)
        QObject::connect(action, &QAction::triggered, f, [this, type = type] { ChooseType(type); });
    QObject::connect(f->itmAlignLeft, &QAction::triggered, f, [this] { OnClickAlign(true); });
    QObject::connect(f->itmAlignTop, &QAction::triggered, f, [this] { OnClickAlign(false); });
    QObject::connect(f->itmShrinkWidth, &QAction::triggered, f, [this] { OnClickSize(true, 1); });
    QObject::connect(f->itmGrowWidth, &QAction::triggered, f, [this] { OnClickSize(true, 2); });
    QObject::connect(f->itmShrinkHeight, &QAction::triggered, f, [this] { OnClickSize(false, 1); });
    QObject::connect(f->itmGrowHeight, &QAction::triggered, f, [this] { OnClickSize(false, 2); });
    QObject::connect(f->itmBringToFront, &QAction::triggered, f, [this] { OnClickBringToFront(); });
    QObject::connect(f->itmSendToBack, &QAction::triggered, f, [this] { OnClickSendToBack(); });
    QObject::connect(f->itmSpaceVertically, &QAction::triggered, f, [this] { OnClickSpaceEvenly(1); });
    QObject::connect(f->itmSpaceHorizontally, &QAction::triggered, f, [this] { OnClickSpaceEvenly(2); });
    QObject::connect(f->itmDelete, &QAction::triggered, f, [this] { OnClickDeleteObject(); });
    QObject::connect(f->cmbObjectsList, &QComboBox::activated, f, [this](int i) {
        if (i >= 0 && i < int(Objects.size()))
            Select(Objects[i], true);
    });
    QObject::connect(f->edtObjectName, &QLineEdit::editingFinished, f, [this] { OnExitObjectName(); });
    QObject::connect(f->spnPixelSnap, &QSpinBox::valueChanged, f, [this] { OnChangePixelSnapValue(); });
    QObject::connect(f->chkGridLines, &QCheckBox::toggled, f, [this](bool on) {
        Canvas->ShowGrid = on;
        Canvas->update();
    });

    // Shapes.
    auto shape = [this](const std::function<void(TMyShapeObject&)>& change) {
        if (!HandlersArmed || !Cur<TMyShapeObject>())
            return;
        SaveLastAction();
        change(*Cur<TMyShapeObject>());
        Cur<TMyShapeObject>()->update();
        overlay_->Refresh();
    };
    f->ccmbShapeFill->OnChange = [this, shape] { shape([this](TMyShapeObject& s) { s.BrushColour = Frm->ccmbShapeFill->Colour(); }); };
    f->ccmbShapeStroke->OnChange = [this, shape] { shape([this](TMyShapeObject& s) { s.PenColour = Frm->ccmbShapeStroke->Colour(); }); };
    QObject::connect(f->spnShapeWeight, &QSpinBox::valueChanged, f, [this, shape](int v) {
        if (v <= 0)
            return Frm->spnShapeWeight->setValue(1);
        shape([v](TMyShapeObject& s) { s.PenWidth = v; });
    });
    QObject::connect(f->spnShapeXPos, &QSpinBox::valueChanged, f, [shape](int v) { shape([v](TMyShapeObject& s) { s.move(v / 2, s.y()); }); });
    QObject::connect(f->spnShapeYPos, &QSpinBox::valueChanged, f, [shape](int v) { shape([v](TMyShapeObject& s) { s.move(s.x(), v / 2); }); });
    QObject::connect(f->spnShapeWidth, &QSpinBox::valueChanged, f, [this, shape](int v) {
        if (v < 2)
            return Frm->spnShapeWidth->setValue(2);
        shape([v](TMyShapeObject& s) { s.resize(v / 2, s.height()); });
    });
    QObject::connect(f->spnShapeHeight, &QSpinBox::valueChanged, f, [this, shape](int v) {
        if (v < 2)
            return Frm->spnShapeHeight->setValue(2);
        shape([v](TMyShapeObject& s) { s.resize(s.width(), v / 2); });
    });

    // Texts.
    auto text = [this](const std::function<void(TMyTextObject&)>& change) {
        if (!HandlersArmed || !Cur<TMyTextObject>())
            return;
        SaveLastAction();
        change(*Cur<TMyTextObject>());
        overlay_->Refresh();
    };
    QObject::connect(f->cmbFontName, &QComboBox::currentIndexChanged, f, [this, text](int i) {
        if (i < 0)
            return;
        const int id = Frm->cmbFontName->itemData(i).toInt();
        text([this, id](TMyTextObject& t) {
            t.KeypadFontID = id;
            ApplyFont(&t, id);
        });
    });
    f->ccmbTextFontColour->OnChange = [this, text] { text([this](TMyTextObject& t) { t.SetFontColour(Frm->ccmbTextFontColour->Colour()); }); };
    f->ccmbTextBoxColour->OnChange = [this, text] { text([this](TMyTextObject& t) { t.SetBoxColour(Frm->ccmbTextBoxColour->Colour()); }); };
    QObject::connect(f->cmbTextHorizAlignment, &QComboBox::currentIndexChanged, f, [text](int i) {
        text([i](TMyTextObject& t) {
            if (i >= 0 && i <= 2)
                t.SetAlignment(i, t.VertIndex());
        });
    });
    QObject::connect(f->cmbTextVertAlignment, &QComboBox::currentIndexChanged, f, [text](int i) {
        text([i](TMyTextObject& t) {
            if (i >= 0 && i <= 2)
                t.SetAlignment(t.HorizIndex(), i);
        });
    });
    QObject::connect(f->spnTextWidth, &QSpinBox::valueChanged, f, [text](int v) { text([v](TMyTextObject& t) { t.resize(v / 2, t.height()); }); });
    QObject::connect(f->spnTextXPos, &QSpinBox::valueChanged, f, [text](int v) { text([v](TMyTextObject& t) { t.move(v / 2, t.y()); }); });
    QObject::connect(f->spnTextYPos, &QSpinBox::valueChanged, f, [text](int v) { text([v](TMyTextObject& t) { t.move(t.x(), v / 2); }); });
    QObject::connect(f->chkAcceptFocus, &QCheckBox::toggled, f, [text](bool on) { text([on](TMyTextObject& t) { t.AcceptFocus = on; }); });
    QObject::connect(f->spnImageIndex, &QSpinBox::valueChanged, f, [text](int v) { text([v](TMyTextObject& t) { t.ImageIndex = v; }); });
    QObject::connect(f->chkUseTermDesc, &QCheckBox::toggled, f, [text](bool on) {
        text([on](TMyTextObject& t) {
            t.UseTermDescription = on;
            t.setText(on ? QStringLiteral("<Use_Term_Desc>") : QStringLiteral("Enter Text"));
            t.setReadOnly(on);
        });
    });
    QObject::connect(f->chkTransparentTextBox, &QCheckBox::toggled, f, [this, text](bool on) {
        Frm->ccmbTextBoxColour->setEnabled(!on);
        text([this, on](TMyTextObject& t) {
            if (on)
                t.SetBoxColour(kTransparentBox);
            else {
                t.SetBoxColour(0xFFFFFF);
                Frm->ccmbTextBoxColour->SetColour(0xFFFFFF);
            }
        });
    });
    auto entry = [text](int index, int v) {
        if (v >= 0)
            text([index, v](TMyTextObject& t) { t.StockIDList = SetEntry(t.StockIDList, index, QString::number(v)); });
    };
    QObject::connect(f->spnPortNumber, &QSpinBox::valueChanged, f, [entry](int v) { entry(0, v); });
    QObject::connect(f->spnPortMsgDuration, &QSpinBox::valueChanged, f, [entry](int v) { entry(1, v); });
    QObject::connect(f->spnTimerDuration, &QSpinBox::valueChanged, f, [entry](int v) { entry(1, v); });
    QObject::connect(f->dtpStartTime, &QTimeEdit::editingFinished, f, [this, entry] {
        const QTime t = Frm->dtpStartTime->time();
        entry(0, t.hour() + 256 * t.minute());
    });
    QObject::connect(f->btnAddStockItem, &QPushButton::clicked, f, [this] { OnClickAddStockItem(); });
    QObject::connect(f->btnRemoveStockItem, &QPushButton::clicked, f, [this] { OnClickRemoveStockItem(); });
    QObject::connect(f->btnClearStockItem, &QPushButton::clicked, f, [this] { OnClickClearStockItem(); });
    // A linked item dragged to another place takes its pair of the list with it.
    QObject::connect(f->lstStock->model(), &QAbstractItemModel::rowsMoved, f,
                     [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                         auto* t = Cur<TMyTextObject>();
                         if (!t || t->StockIDList == QLatin1String("0"))
                             return;
                         QStringList parts = t->StockIDList.split(QLatin1Char(';'));
                         const int target = to > from ? to - 1 : to;
                         if (2 * from + 1 >= parts.size() || 2 * target + 1 >= parts.size())
                             return;
                         const QStringList pair = parts.mid(2 * from, 2);
                         parts.remove(2 * from, 2);
                         parts.insert(2 * target, pair[1]);
                         parts.insert(2 * target, pair[0]);
                         t->StockIDList = parts.join(QLatin1Char(';'));
                     });

    // Pictures.
    auto picture = [this](const std::function<void(TMyImageObject&)>& change) {
        if (!HandlersArmed || !Cur<TMyImageObject>())
            return;
        SaveLastAction();
        change(*Cur<TMyImageObject>());
        overlay_->Refresh();
    };
    QObject::connect(f->spnImageXPos, &QSpinBox::valueChanged, f, [picture](int v) { picture([v](TMyImageObject& i) { i.move(v / 2, i.y()); }); });
    QObject::connect(f->spnImageYPos, &QSpinBox::valueChanged, f, [picture](int v) { picture([v](TMyImageObject& i) { i.move(i.x(), v / 2); }); });
    auto videoKeepsSize = [this] {
        auto* i = Cur<TMyImageObject>();
        return i && i->MenuboardWidgetType == wtVideo && VideoWidth > 0 && VideoHeight > 0;
    };
    QObject::connect(f->spnImageWidth, &QSpinBox::valueChanged, f, [picture, videoKeepsSize](int v) {
        if (!videoKeepsSize())
            picture([v](TMyImageObject& i) { i.resize(v / 2, i.height()); });
    });
    QObject::connect(f->spnImageHeight, &QSpinBox::valueChanged, f, [picture, videoKeepsSize](int v) {
        if (!videoKeepsSize())
            picture([v](TMyImageObject& i) { i.resize(i.width(), v / 2); });
    });
    QObject::connect(f->lstImages, &QListWidget::itemChanged, f, [this] { OnClickImageList(); });
    QObject::connect(f->btnLaunchGraphicMod, &QPushButton::clicked, f, [this] { OnClickLaunchImageMod(); });

    // Background.
    f->ccmbBGColour->OnChange = [this] {
        SaveLastAction();
        Canvas->SetColour(Frm->ccmbBGColour->Colour());
    };
    QObject::connect(f->rdoPortrait, &QRadioButton::toggled, f, [this] { OnClickOrientation(); });
    QObject::connect(f->cmbResolution, &QComboBox::currentIndexChanged, f, [this] { OnChangeResolution(); });
}

// ---- Placing and drawing

void TddMenuboardMod::OnClickMouseObjectType()
{
    CurrentType = wtBackground;
    SetPropertiesPanel(moNone);
}

void TddMenuboardMod::ChooseType(TMenuboardWidgetType type)
{
    CurrentType = type;
    SetPropertiesPanel(MenuboardGenericObjectOf(type));
    PlacingArmed = true;
}

void TddMenuboardMod::OnClickMenuboard(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (button != Qt::LeftButton) {
        OnClickMouseObjectType();
        return;
    }
    ClickCount = 0;
    if (!(shift & Qt::ShiftModifier))
        ClearSelection();
    DragSelect(0, QPoint(x, y));
    const int tag = GenerateTag();
    const QString suffix = QString::number(tag);
    if (PlacingArmed) {
        switch (PanelKind) {
        case moShape:
            SaveLastAction();
            DrawShape(x, y, Frm->spnShapeWidth->value() / 2, Frm->spnShapeHeight->value() / 2, Frm->spnShapeWeight->value(),
                      Frm->ccmbShapeStroke->Colour(), Frm->ccmbShapeFill->Colour(), tag, QStringLiteral("Shape") + suffix);
            SaveLastAction();
            PlacingArmed = false;
            break;
        case moText: {
            const bool font = Frm->cmbFontName->currentIndex() >= 0;
            if (!font)
                Say(QStringLiteral("Please selet a font"));
            else
                SaveLastAction();
            DrawText(x, y, Frm->spnTextWidth->value() / 2, font ? Frm->cmbFontName->currentData().toInt() : 0,
                     Frm->ccmbTextFontColour->Colour(), Frm->ccmbTextBoxColour->Colour(),
                     Frm->cmbTextHorizAlignment->currentIndex(), Frm->cmbTextVertAlignment->currentIndex(), 1, 1, 1, tag, 0,
                     QString(), QStringLiteral("Text") + suffix, QString());
            SaveLastAction();
            PlacingArmed = false;
            break;
        }
        case moMultimedia:
            SaveLastAction();
            DrawImage(x, y, Frm->spnImageWidth->value() / 2, Frm->spnImageHeight->value() / 2, tag, 0, QStringLiteral("0"),
                      QStringLiteral("Multimedia") + suffix);
            SaveLastAction();
            PlacingArmed = false;
            break;
        case moNone:
            break;
        }
        RefreshObjectListCombo();
        Canvas->setCursor(Qt::ArrowCursor);
        return;
    }
    for (TMenuboardObject* o : Objects) {
        const QRect r = o->Widget()->geometry();
        if (r.left() - 5 < x && x < r.left() + r.width() + 5 && r.top() - 5 < y && y < r.top() + r.height() + 5) {
            Select(o, true);
            return;
        }
    }
    OnClickMouseObjectType();
}

void TddMenuboardMod::AfterDraw(TMenuboardObject* o, TMenuboardWidgetType type, int x, int y, int w, int h, int tag,
                                const QString& name)
{
    QWidget* c = o->Widget();
    o->MenuboardWidgetType = type;
    c->setGeometry(x, y, w, h);
    o->Tag = tag;
    c->setObjectName(ValidateWidgetName(name));
    Objects.push_back(o);
    c->installEventFilter(hook_);
    c->setFocusPolicy(Qt::ClickFocus);
    c->show();
    Current = o;
    AdjustControlPosition(c);
    FollowLimits();
    overlay_->Refresh();
}

TMyShapeObject* TddMenuboardMod::DrawShape(int x, int y, int width, int height, int penWidth, int penColour, int brushColour,
                                           int tag, const QString& name)
{
    if (!PlacingArmed || MenuboardGenericObjectOf(CurrentType) != moShape)
        return nullptr;
    auto* s = new TMyShapeObject(Canvas);
    s->PenWidth = penWidth < 0 ? 1 : penWidth;
    s->PenColour = penColour;
    s->BrushColour = brushColour;
    AfterDraw(s, CurrentType, x, y, width, height, tag, name);
    return s;
}

void TddMenuboardMod::ApplyFont(TMyTextObject* text, int fontID)
{
    TKeypadGraphic spare;
    const TKeypadGraphic* font = FindGraphic(Fonts, spare, fontID);
    if (!font) {
        Say(QStringLiteral("Font does not exist"));
        return;
    }
    text->setFont(MenuboardFont(font->GraphicPath));
}

TMyTextObject* TddMenuboardMod::DrawText(int x, int y, int width, int fontID, int fontColour, int boxColour, int horiz,
                                         int vert, int acceptFocus, int showPrice, int imageIndex, int tag,
                                         int useTermDescription, const QString& stockList, const QString& name,
                                         const QString& text, int height)
{
    if (!PlacingArmed || MenuboardGenericObjectOf(CurrentType) != moText)
        return nullptr;
    if (IsLabel(CurrentType))
        for (TMenuboardObject* o : Objects)
            if (o->MenuboardWidgetType == CurrentType)
                return nullptr;
    auto* t = new TMyTextObject(Canvas);
    t->MenuboardWidgetType = CurrentType;
    t->SetFontColour(fontColour);
    t->SetBoxColour(boxColour);
    t->AcceptFocus = acceptFocus == 1;
    t->ShowPrice = showPrice == 1;
    t->UseTermDescription = useTermDescription == 1;
    t->KeypadFontID = fontID;
    t->setCursor(Qt::SizeAllCursor);
    ApplyFont(t, fontID);
    if (CurrentType == wtClockLabel || CurrentType == wtPortMsgLabel)
        t->setReadOnly(true);
    if (!text.isEmpty()) {
        t->StockIDList = stockList;
        t->setText(text);
    } else {
        t->StockIDList = stockList;
        switch (CurrentType) {
        case wtPLU:
            if (stockList.isEmpty())
                t->StockIDList = QStringLiteral("0");
            break;
        case wtTimerLabel:
        case wtPortMsgLabel:
            t->setText(CurrentType == wtTimerLabel ? QStringLiteral("Enter Timer Text") : QStringLiteral("<Port_Msg_Label>"));
            if (stockList.isEmpty())
                t->StockIDList = QStringLiteral("0;0");
            break;
        case wtClockLabel: t->setText(QStringLiteral("<Clock_Label>")); break;
        default: break;
        }
    }
    t->SetAlignment(horiz, vert);
    t->ImageIndex = imageIndex;
    t->raise();
    AfterDraw(t, CurrentType, x, y, width, height > 0 ? height : t->sizeHint().height(), tag, name);
    if (Frm->isVisible())
        t->setFocus();
    return t;
}

TMyImageObject* TddMenuboardMod::DrawImage(int x, int y, int width, int height, int tag, int videoFrames,
                                           const QString& graphicList, const QString& name)
{
    if (!PlacingArmed || MenuboardGenericObjectOf(CurrentType) != moMultimedia)
        return nullptr;
    if (IsDynamic(CurrentType))
        for (TMenuboardObject* o : Objects)
            if (IsDynamic(o->MenuboardWidgetType))
                return nullptr;
    auto* i = new TMyImageObject(Canvas);
    i->MenuboardWidgetType = CurrentType;
    i->KeypadGraphicIDList = graphicList;
    i->VideoFrames = videoFrames;
    TKeypadGraphic spare;
    switch (CurrentType) {
    case wtStatic: {
        i->Caption = QStringLiteral("Static");
        if (const TKeypadGraphic* g = FindGraphic(Pictures, spare, graphicList.toInt())) {
            i->Stretch = g->KeypadGraphicSize->ID == 2;
            i->FilePath = g->GraphicPath;
            if (QFileInfo::exists(g->GraphicPath))
                i->Picture.load(g->GraphicPath);
            else
                Say(QStringLiteral("File does not exist: ") + g->GraphicPath);
        }
        break;
    }
    case wtLinked: i->Caption = QStringLiteral("Linked"); break;
    case wtSlideShow: i->Caption = QStringLiteral("Slide Show"); break;
    default: {
        i->Caption = QStringLiteral("Video");
        TmgrKeypadGraphic none;
        if (const TKeypadGraphic* g = FindGraphic(none, spare, graphicList.toInt())) {
            const QStringList details = g->Spare.split(QLatin1Char(','));
            if (details.size() == 4) {
                VideoHeight = details[0].toInt() / 2;
                VideoWidth = details[1].toInt() / 2;
                width = VideoWidth;
                height = VideoHeight;
                i->VideoFrames = details[2].toInt();
                i->FramesPerSec = details[3].toInt();
            }
            i->FilePath = g->GraphicPath;
            if (QFileInfo::exists(g->GraphicPath) && Player->Available())
                Player->Open(g->GraphicPath);
        }
        break;
    }
    }
    i->raise();
    AfterDraw(i, CurrentType, x, y, width, height, tag, name);
    i->update();
    return i;
}

void TddMenuboardMod::FollowLimits()
{
    auto onBoard = [this](const std::function<bool(TMenuboardWidgetType)>& is) {
        return std::any_of(Objects.begin(), Objects.end(), [&](TMenuboardObject* o) { return is(o->MenuboardWidgetType); });
    };
    Frm->itmClockLabel->setEnabled(!onBoard([](TMenuboardWidgetType t) { return t == wtClockLabel; }));
    Frm->itmPortMsgLabel->setEnabled(!onBoard([](TMenuboardWidgetType t) { return t == wtPortMsgLabel; }));
    Frm->itmTimerLabel->setEnabled(!onBoard([](TMenuboardWidgetType t) { return t == wtTimerLabel; }));
    const bool dynamic = onBoard(IsDynamic);
    for (QAction* a : {Frm->itmLinked, Frm->itmSlideShow, Frm->itmVideo})
        a->setEnabled(!dynamic);
}

int TddMenuboardMod::GenerateTag() const
{
    int tag = 0;
    for (TMenuboardObject* o : Objects)
        tag = std::max(tag, o->Tag);
    return tag + 1;
}

QString TddMenuboardMod::ValidateWidgetName(QString name) const
{
    for (bool clash = true; clash;) {
        clash = false;
        for (TMenuboardObject* o : Objects)
            if (o->Widget()->objectName() == name) {
                name = TCommonConvert::AlphaNumericIncrement(name);
                clash = true;
                break;
            }
    }
    return name;
}

void TddMenuboardMod::RefreshObjectListCombo()
{
    std::stable_sort(Objects.begin(), Objects.end(), [](auto* a, auto* b) { return CompareTags(a, b) < 0; });
    QSignalBlocker block(Frm->cmbObjectsList);
    Frm->cmbObjectsList->clear();
    for (TMenuboardObject* o : Objects)
        Frm->cmbObjectsList->addItem(o->Widget()->objectName() + KindCaption(o->MenuboardWidgetType));
    if (!targets_.empty()) {
        auto it = std::find(Objects.begin(), Objects.end(), targets_.front());
        if (it != Objects.end())
            Frm->cmbObjectsList->setCurrentIndex(int(it - Objects.begin()));
    }
}

void TddMenuboardMod::OnExitObjectName()
{
    if (!Current)
        return;
    QWidget* c = Current->Widget();
    const QString name = Frm->edtObjectName->text();
    if (name == c->objectName())
        return;
    if (name.isEmpty()) {
        Say(QStringLiteral("Object must have a name"));
        Frm->edtObjectName->setText(c->objectName());
        return;
    }
    if (name.contains(QLatin1Char(' '))) {
        Say(QStringLiteral("Object name cannot contain spaces"));
        return;
    }
    for (TMenuboardObject* o : Objects)
        if (o != Current && o->Widget()->objectName() == name) {
            Say(QStringLiteral("Object name \"") + name + QStringLiteral("\"already exists"));
            Frm->edtObjectName->setText(c->objectName());
            return;
        }
    // Names are identifiers: a letter or "_" first, then letters, digits and "_".
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch()) {
        Say(QStringLiteral("Invalid object name"));
        return;
    }
    c->setObjectName(name);
    RefreshObjectListCombo();
}

void TddMenuboardMod::RemoveObject(TMenuboardObject* o)
{
    targets_.erase(std::remove(targets_.begin(), targets_.end(), o), targets_.end());
    Objects.erase(std::remove(Objects.begin(), Objects.end(), o), Objects.end());
    if (Current == o)
        Current = nullptr;
    delete o->Widget();
}

void TddMenuboardMod::RemoveAllObjects()
{
    targets_.clear();
    while (!Objects.empty())
        RemoveObject(Objects.back());
    Current = nullptr;
}

void TddMenuboardMod::OnClickDeleteObject()
{
    SaveLastAction();
    const std::vector<TMenuboardObject*> doomed = targets_;
    for (TMenuboardObject* o : doomed) {
        o->Widget()->hide();
        if (o->MenuboardWidgetType == wtVideo) {
            VideoHeight = VideoWidth = 0;
            Player->Close();
        }
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        RemoveObject(*it);
    targets_.clear();
    Current = nullptr;
    FollowLimits();
    RefreshObjectListCombo();
    overlay_->Refresh();
}

// ---- The properties panel

void TddMenuboardMod::SetPropertiesPanel(TMenuboardGenericObject kind)
{
    Frm->dxNavShapes->setVisible(kind == moShape);
    Frm->dxNavText->setVisible(kind == moText);
    Frm->dxNavMultimedia->setVisible(kind == moMultimedia);
    Frm->dxNavBackground->setVisible(kind == moNone);
    Canvas->setCursor(kind == moNone ? Qt::PointingHandCursor : Qt::ArrowCursor);
    Frm->pnlRightBar->adjustSize();
    TMenuboardObject* first = targets_.empty() ? nullptr : targets_.front();
    if (kind == moText) {
        Frm->lstStock->clear();
        if (auto* t = dynamic_cast<TMyTextObject*>(first)) {
            const bool plu = t->MenuboardWidgetType == wtPLU;
            for (QWidget* w : std::initializer_list<QWidget*>{Frm->lstStock, Frm->btnAddStockItem, Frm->btnRemoveStockItem,
                                                              Frm->btnClearStockItem, Frm->chkAcceptFocus, Frm->chkUseTermDesc,
                                                              Frm->spnImageIndex})
                w->setEnabled(plu);
            Frm->spnPortNumber->setEnabled(t->MenuboardWidgetType == wtPortMsgLabel);
            Frm->spnPortMsgDuration->setEnabled(t->MenuboardWidgetType == wtPortMsgLabel);
            Frm->dtpStartTime->setEnabled(t->MenuboardWidgetType == wtTimerLabel);
            Frm->spnTimerDuration->setEnabled(t->MenuboardWidgetType == wtTimerLabel);
            Unarmed([&] {
                Frm->chkTransparentTextBox->setChecked(t->BoxColour() == kTransparentBox);
                Frm->ccmbTextBoxColour->setEnabled(t->BoxColour() != kTransparentBox);
                const QStringList parts = t->StockIDList.split(QLatin1Char(';'));
                if (plu) {
                    Frm->chkUseTermDesc->setChecked(t->UseTermDescription);
                    if (t->StockIDList != QLatin1String("0")) {
                        if (!stockLoaded_) {
                            Stock.Flt()->OrganizationID = Organization.ID;
                            Stock.Flt()->PLUExists = bfFilterYes;
                            Stock.Flt()->Saleable = bfFilterYes;
                            Stock.Load();
                            stockLoaded_ = true;
                        }
                        for (int i = 0; i < parts.size(); i += 2)
                            if (auto* s = dynamic_cast<TStock*>(Stock.ObjectByID(parts[i].toInt()))) {
                                auto* item = new QListWidgetItem(s->Description, Frm->lstStock);
                                item->setData(Qt::UserRole, s->ID);
                            }
                    }
                } else if (t->MenuboardWidgetType == wtTimerLabel && parts.size() == 2) {
                    const int start = parts[0].toInt();
                    Frm->dtpStartTime->setTime(QTime(std::clamp(start & 0xFF, 0, 23), std::clamp((start >> 8) & 0xFF, 0, 59)));
                    Frm->spnTimerDuration->setValue(parts[1].toInt());
                } else if (t->MenuboardWidgetType == wtPortMsgLabel && parts.size() == 2) {
                    Frm->spnPortNumber->setValue(parts[0].toInt());
                    Frm->spnPortMsgDuration->setValue(parts[1].toInt());
                }
            });
            if (plu) {
                SetImageIndexSelector();
                if (TMyImageObject* linked = FirstPicture(wtLinked)) {
                    linked->ClearPicture();
                    linked->KeypadGraphicIDList = QStringLiteral("0");
                    const int at = t->ImageIndex - 1;
                    if (t->StockIDList != QLatin1String("0") && t->AcceptFocus && at >= 0 && at < Frm->lstStock->count()) {
                        auto* s = dynamic_cast<TStock*>(Stock.ObjectByID(Frm->lstStock->item(at)->data(Qt::UserRole).toInt()));
                        TKeypadGraphic spare;
                        if (const TKeypadGraphic* g = s ? FindGraphic(Pictures, spare, s->KeypadGraphicID) : nullptr) {
                            linked->FilePath = g->GraphicPath;
                            if (QFileInfo::exists(g->GraphicPath)) {
                                linked->KeypadGraphicIDList = QString::number(g->ID);
                                linked->Picture.load(g->GraphicPath);
                                linked->Stretch = g->KeypadGraphicSize->ID == 2;
                                linked->update();
                            } else
                                Say(QStringLiteral("File does not exist: ") + g->GraphicPath);
                        }
                    }
                }
            }
        }
    } else if (kind == moMultimedia) {
        Unarmed([&] {
            QSignalBlocker block(Frm->lstImages);
            for (int i = 0; i < Frm->lstImages->count(); ++i)
                Frm->lstImages->item(i)->setCheckState(Qt::Unchecked);
            auto* p = dynamic_cast<TMyImageObject*>(first);
            const TMenuboardWidgetType type = p ? p->MenuboardWidgetType : CurrentType;
            Frm->btnLaunchGraphicMod->setEnabled(p && (type == wtStatic || type == wtVideo));
            Frm->lstImages->setEnabled(p && type == wtSlideShow);
            Frm->lblVideoPreview->setVisible(type == wtVideo);
            Frm->lblImage->setText(type == wtVideo ? QStringLiteral("Video") : QStringLiteral("Image"));
            if (p && type == wtSlideShow) {
                const QStringList ids = p->KeypadGraphicIDList.split(QLatin1Char(';'));
                for (int i = 0; i < Frm->lstImages->count(); ++i)
                    if (ids.contains(QString::number(Frm->lstImages->item(i)->data(Qt::UserRole).toInt())))
                        Frm->lstImages->item(i)->setCheckState(Qt::Checked);
            }
        });
    } else if (kind == moNone)
        ClearSelection();
    PanelKind = kind;
}

void TddMenuboardMod::SetImageIndexSelector()
{
    Frm->spnImageIndex->setEnabled(false);
    auto* t = Cur<TMyTextObject>();
    if (!t || t->MenuboardWidgetType != wtPLU)
        return;
    Unarmed([&] {
        Frm->spnImageIndex->setRange(0, 0);
        Frm->spnImageIndex->setValue(0);
        Frm->btnAddStockItem->setEnabled(true);
        Frm->btnRemoveStockItem->setEnabled(false);
        Frm->btnClearStockItem->setEnabled(false);
        if (t->StockIDList == QLatin1String("0"))
            return;
        const int linked = int(t->StockIDList.split(QLatin1Char(';')).size()) / 2;
        if (t->ImageIndex == 0)
            t->ImageIndex = 1;
        if (t->ImageIndex > linked)
            t->ImageIndex = linked;
        Frm->spnImageIndex->setRange(1, std::max(linked, 1));
        Frm->spnImageIndex->setValue(t->ImageIndex);
        Frm->spnImageIndex->setEnabled(linked > 1);
        Frm->btnAddStockItem->setEnabled(linked < 3);
        Frm->btnRemoveStockItem->setEnabled(linked > 0);
        Frm->btnClearStockItem->setEnabled(linked > 0);
    });
}

TMyImageObject* TddMenuboardMod::FirstPicture(TMenuboardWidgetType type) const
{
    for (TMenuboardObject* o : Objects)
        if (o->MenuboardWidgetType == type)
            return dynamic_cast<TMyImageObject*>(o);
    return nullptr;
}

void TddMenuboardMod::OnClickAddStockItem()
{
    auto* t = Cur<TMyTextObject>();
    if (!t)
        return;
    SaveLastAction();
    TddMenuboardStockMod dialog(Frm);
    dialog.InitializeOrganization(Organization);
    dialog.InitializeAdd(nullptr);
    if (dialog.DirectBoolean()) {
        auto* item = new QListWidgetItem(dialog.WorkingStock.Description, Frm->lstStock);
        item->setData(Qt::UserRole, dialog.WorkingStock.ID);
        const QString pair = QString::number(dialog.WorkingStock.ID) + QLatin1Char(';') + QString::number(dialog.WorkingFont.ID);
        t->StockIDList = t->StockIDList == QLatin1String("0") || t->StockIDList.isEmpty() ? pair : t->StockIDList + QLatin1Char(';') + pair;
    }
    Select(t);
    SetImageIndexSelector();
}

void TddMenuboardMod::OnClickRemoveStockItem()
{
    auto* t = Cur<TMyTextObject>();
    QListWidgetItem* chosen = Frm->lstStock->currentItem();
    if (!t || !chosen)
        return;
    SaveLastAction();
    QStringList parts = t->StockIDList.split(QLatin1Char(';'));
    const QString id = QString::number(chosen->data(Qt::UserRole).toInt());
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (parts[i] == id) {
            parts.remove(i, 2);
            break;
        }
    t->StockIDList = parts.isEmpty() ? QStringLiteral("0") : parts.join(QLatin1Char(';'));
    Select(t);
    SetImageIndexSelector();
}

void TddMenuboardMod::OnClickClearStockItem()
{
    auto* t = Cur<TMyTextObject>();
    if (!t)
        return;
    SaveLastAction();
    t->StockIDList = QStringLiteral("0");
    Frm->lstStock->clear();
    Frm->spnImageIndex->setEnabled(false);
    Select(t);
    SetImageIndexSelector();
}

void TddMenuboardMod::OnClickImageList()
{
    QStringList ids;
    for (int i = 0; i < Frm->lstImages->count() && ids.size() < 10; ++i)
        if (Frm->lstImages->item(i)->checkState() == Qt::Checked)
            ids << QString::number(Frm->lstImages->item(i)->data(Qt::UserRole).toInt());
    if (TMyImageObject* show = FirstPicture(wtSlideShow))
        show->KeypadGraphicIDList = ids.isEmpty() ? QStringLiteral("0") : ids.join(QLatin1Char(';'));
}

void TddMenuboardMod::OnClickLaunchImageMod()
{
    auto* p = Cur<TMyImageObject>();
    if (!p || std::find(Objects.begin(), Objects.end(), p) == Objects.end())
        return;
    TddMenuboardGraphicMod dialog(Frm);
    dialog.InitializeDialog(p->MenuboardWidgetType);
    TKeypadGraphic current;
    current.ID = p->KeypadGraphicIDList.toInt();
    if (current.ID > 0)
        current.Load();
    if (current.ID > 0 && current.DB()->IsLoaded())
        dialog.InitializeModify(&current);
    else
        dialog.InitializeAdd(nullptr);
    if (!dialog.DirectBoolean())
        return;
    try {
        dialog.Player->Close();
        const TKeypadGraphic& g = dialog.Working;
        p->ClearPicture();
        p->KeypadGraphicIDList = QString::number(g.ID);
        p->Stretch = g.KeypadGraphicSize->ID == 2;
        const TKeypadGraphicType kind = IntegerToKeypadGraphicType(g.KeypadGraphicTypeID);
        if (kind == kgtImage) {
            p->FilePath = g.GraphicPath;
            if (QFileInfo::exists(g.GraphicPath))
                p->Picture.load(g.GraphicPath);
            else
                Say(QStringLiteral("File does not exist: ") + g.GraphicPath);
            p->VideoFrames = 1;
        } else if (kind == kgtVideo) {
            if (Player->Available()) {
                if (QFileInfo::exists(g.GraphicPath))
                    Player->Open(g.GraphicPath);
            } else
                p->Caption = QStringLiteral("Video Player Missing");
            const QStringList details = g.Spare.split(QLatin1Char(','));
            if (details.size() == 4) {
                VideoHeight = details[0].toInt() / 2;
                VideoWidth = details[1].toInt() / 2;
                p->resize(VideoWidth, VideoHeight);
                p->VideoFrames = details[2].toInt();
                p->FramesPerSec = details[3].toInt();
            } else
                p->Caption = QStringLiteral("Must Reconvert Video");
        }
    } catch (const std::exception& e) {
        p->Caption = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    p->update();
    overlay_->Refresh();
}

void TddMenuboardMod::OnClickOrientation()
{
    if (!HandlersArmed)
        return;
    SaveLastAction();
    const int w = Canvas->width(), h = Canvas->height();
    if (w < VideoHeight || h < VideoWidth) {
        Unarmed([this] { Frm->rdoLandscape->setChecked(true); });
        return;
    }
    Canvas->resize(h, w);
    for (TMenuboardObject* o : Objects) {
        QWidget* c = o->Widget();
        QRect r = c->geometry();
        if (r.x() + r.width() > Canvas->width())
            r.moveLeft(Canvas->width() - r.width() - GridSize);
        if (r.y() + r.height() > Canvas->height())
            r.moveTop(Canvas->height() - r.height() - GridSize);
        if (r.x() <= 0) {
            r.setWidth(r.width() - std::abs(r.x()));
            r.moveLeft(0);
        }
        if (r.y() <= 0) {
            r.setHeight(r.height() - std::abs(r.y()));
            r.moveTop(0);
        }
        c->setGeometry(r);
    }
    LayoutChanged = true;
    overlay_->Refresh();
}

void TddMenuboardMod::OnChangeResolution()
{
    QSize size(680, 384);
    if (Frm->cmbResolution->currentIndex() == 0)
        size = QSize(640, 360);
    else if (Frm->cmbResolution->currentIndex() == 2)
        size = QSize(960, 540);
    // A portrait board keeps its canvas turned.
    if (Frm->rdoPortrait->isChecked())
        size.transpose();
    Canvas->resize(size);
    overlay_->Refresh();
}

// ---- Selection, snapping and alignment

void TddMenuboardMod::Select(TMenuboardObject* object, bool add)
{
    if (!object)
        return;
    if (!add)
        targets_.clear();
    if (std::find(targets_.begin(), targets_.end(), object) == targets_.end())
        targets_.push_back(object);
    ShowTargetInPanel();
    overlay_->Refresh();
}

void TddMenuboardMod::ClearSelection()
{
    targets_.clear();
    overlay_->Refresh();
}

void TddMenuboardMod::ShowTargetInPanel()
{
    if (targets_.empty())
        return;
    TMenuboardObject* first = targets_.front();
    QWidget* c = first->Widget();
    Unarmed([&] {
        SetStatus(QString());
        auto it = std::find(Objects.begin(), Objects.end(), first);
        if (it != Objects.end())
            Frm->cmbObjectsList->setCurrentIndex(int(it - Objects.begin()));
        if (auto* s = dynamic_cast<TMyShapeObject*>(first)) {
            Frm->spnShapeWidth->setValue(2 * c->width());
            Frm->spnShapeHeight->setValue(2 * c->height());
            Frm->spnShapeXPos->setValue(2 * c->x());
            Frm->spnShapeYPos->setValue(2 * c->y());
            Frm->spnShapeWeight->setValue(std::max(s->PenWidth, 1));
            Frm->ccmbShapeStroke->SetColour(s->PenColour);
            Frm->ccmbShapeFill->SetColour(s->BrushColour);
        } else if (auto* t = dynamic_cast<TMyTextObject*>(first)) {
            Frm->spnTextWidth->setValue(2 * c->width());
            Frm->spnTextXPos->setValue(2 * c->x());
            Frm->spnTextYPos->setValue(2 * c->y());
            const int font = Frm->cmbFontName->findData(t->KeypadFontID);
            if (font >= 0)
                Frm->cmbFontName->setCurrentIndex(font);
            Frm->ccmbTextFontColour->SetColour(t->FontColour());
            Frm->ccmbTextBoxColour->SetColour(t->BoxColour() == kTransparentBox ? 0xFFFFFF : t->BoxColour());
            Frm->chkAcceptFocus->setChecked(t->AcceptFocus);
            Frm->spnImageIndex->setValue(t->ImageIndex);
            if (t->isVisible() && t->isEnabled())
                t->setFocus();
            Frm->cmbTextHorizAlignment->setCurrentIndex(t->HorizIndex());
            Frm->cmbTextVertAlignment->setCurrentIndex(t->VertIndex());
        } else {
            Frm->spnImageXPos->setValue(2 * c->x());
            Frm->spnImageYPos->setValue(2 * c->y());
            Frm->spnImageWidth->setValue(2 * c->width());
            Frm->spnImageHeight->setValue(2 * c->height());
        }
        CurrentType = first->MenuboardWidgetType;
        Current = first;
        Frm->edtObjectName->setText(c->objectName());
        SetPropertiesPanel(first->Kind());
    });
    Canvas->update();
}

void TddMenuboardMod::AdjustControlPosition(QWidget* control)
{
    QRect r = control->geometry();
    if (r.width() <= 0)
        r.setWidth(1);
    if (r.height() <= 0)
        r.setHeight(1);
    if (r.x() + r.width() > Canvas->width())
        r.moveLeft(Canvas->width() - r.width() - GridSize);
    if (r.y() + r.height() > Canvas->height())
        r.moveTop(Canvas->height() - r.height() - GridSize);
    if (r.x() <= 0)
        r.moveLeft(0);
    if (r.y() <= 0)
        r.moveTop(0);
    control->setGeometry(r);
}

void TddMenuboardMod::SizeCtrlEnd()
{
    if (targets_.empty())
        return;
    TMenuboardObject* first = targets_.front();
    QWidget* c = first->Widget();
    for (TMenuboardObject* t : targets_)
        AdjustControlPosition(t->Widget());
    SetStatus(QString());
    Unarmed([&] {
        if (auto* s = dynamic_cast<TMyShapeObject*>(first)) {
            Frm->spnShapeXPos->setValue(2 * c->x());
            Frm->spnShapeYPos->setValue(2 * c->y());
            Frm->spnShapeWidth->setValue(2 * c->width());
            Frm->spnShapeHeight->setValue(2 * c->height());
            Frm->spnShapeWeight->setValue(std::max(s->PenWidth, 1));
        } else if (auto* t = dynamic_cast<TMyTextObject*>(first)) {
            Frm->spnTextXPos->setValue(2 * c->x());
            Frm->spnTextYPos->setValue(2 * c->y());
            Frm->spnTextWidth->setValue(2 * c->width());
            t->setFocus();
        } else {
            if (first->MenuboardWidgetType == wtVideo && VideoWidth > 0 && VideoHeight > 0)
                c->resize(VideoWidth, VideoHeight);
            Frm->spnImageXPos->setValue(2 * c->x());
            Frm->spnImageYPos->setValue(2 * c->y());
            Frm->spnImageWidth->setValue(2 * c->width());
            Frm->spnImageHeight->setValue(2 * c->height());
        }
        SaveLastAction();
    });
    overlay_->Refresh();
    Canvas->update();
}

void TddMenuboardMod::MoveTargets(int dx, int dy)
{
    for (TMenuboardObject* t : targets_) {
        QWidget* c = t->Widget();
        c->move(Snap(c->x() + dx, GridSize), Snap(c->y() + dy, GridSize));
    }
    SizeCtrlEnd();
}

void TddMenuboardMod::SizeTarget(int width, int height)
{
    if (targets_.empty())
        return;
    targets_.front()->Widget()->resize(Snap(width, GridSize), Snap(height, GridSize));
    SizeCtrlEnd();
}

void TddMenuboardMod::OnClickAlign(bool left)
{
    if (targets_.size() < 2)
        return;
    SaveLastAction();
    int edge = left ? Canvas->width() : Canvas->height();
    for (TMenuboardObject* t : targets_)
        edge = std::min(edge, left ? t->Widget()->x() : t->Widget()->y());
    for (TMenuboardObject* t : targets_)
        t->Widget()->move(left ? edge : t->Widget()->x(), left ? t->Widget()->y() : edge);
    ClearSelection();
}

void TddMenuboardMod::OnClickSize(bool width, int tag)
{
    if (targets_.size() < 2)
        return;
    SaveLastAction();
    int size = tag == 1 ? (width ? Canvas->width() : Canvas->height()) : 0;
    for (TMenuboardObject* t : targets_) {
        const int v = width ? t->Widget()->width() : t->Widget()->height();
        size = tag == 1 ? std::min(size, v) : std::max(size, v);
    }
    for (TMenuboardObject* t : targets_)
        t->Widget()->resize(width ? size : t->Widget()->width(), width ? t->Widget()->height() : size);
    ClearSelection();
}

void TddMenuboardMod::OnClickSpaceEvenly(int tag)
{
    if (targets_.size() < 2)
        return;
    SaveLastAction();
    const bool vertical = tag == 1;
    auto start = [vertical](QWidget* c) { return vertical ? c->y() : c->x(); };
    auto extent = [vertical](QWidget* c) { return vertical ? c->height() : c->width(); };
    int smallest = vertical ? Canvas->height() : Canvas->width(), largest = 0;
    int smallestStart = 0, largestStart = 0;
    for (TMenuboardObject* t : targets_) {
        QWidget* c = t->Widget();
        const int centre = start(c) + extent(c) / 2;
        if (centre < smallest) {
            smallest = centre;
            smallestStart = start(c);
        }
        if (centre > largest) {
            largest = centre;
            largestStart = start(c);
        }
    }
    const int step = (largest - smallest) / int(targets_.size() - 1);
    int k = 1;
    for (TMenuboardObject* t : targets_) {
        QWidget* c = t->Widget();
        if (start(c) == smallestStart || start(c) == largestStart)
            continue;
        const int to = smallest + step * k++ - extent(c) / 2;
        c->move(vertical ? c->x() : to, vertical ? to : c->y());
    }
    ClearSelection();
}

void TddMenuboardMod::OnClickBringToFront()
{
    if (!Current)
        return;
    Current->Tag = GenerateTag();
    Current->Widget()->raise();
    overlay_->Refresh();
    RefreshObjectListCombo();
}

void TddMenuboardMod::OnClickSendToBack()
{
    if (!Current)
        return;
    for (TMenuboardObject* o : Objects)
        ++o->Tag;
    Current->Tag = 1;
    Current->Widget()->lower();
    RefreshObjectListCombo();
}

void TddMenuboardMod::OnChangePixelSnapValue()
{
    GridSize = std::max(Frm->spnPixelSnap->value(), 1);
    Canvas->SetGridSize(GridSize);
    Canvas->update();
}

void TddMenuboardMod::DragSelect(int mode, QPoint at)
{
    if (mode == 0) {
        bandStart_ = at;
        band_->setGeometry(QRect(at, QSize()));
        band_->show();
        banding_ = true;
        return;
    }
    at.setX(std::clamp(at.x(), 1, std::max(Canvas->width() - 1, 1)));
    at.setY(std::clamp(at.y(), 1, std::max(Canvas->height() - 1, 1)));
    const QRect band = QRect(bandStart_, at).normalized();
    if (mode == 1) {
        band_->setGeometry(band);
        return;
    }
    band_->hide();
    banding_ = false;
    for (TMenuboardObject* o : Objects) {
        const QRect r = o->Widget()->geometry();
        if (r.right() >= band.left() && r.bottom() >= band.top() && band.right() >= r.left() && band.bottom() >= r.top())
            Select(o, true);
    }
}

bool TddMenuboardMod::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (key == Qt::Key_Delete) {
        if (targets_.empty())
            return false;
        OnClickDeleteObject();
        return true;
    }
    if (key == Qt::Key_Z) {
        if (!ctrl)
            return false;
        const QDateTime now = QDateTime::currentDateTime();
        if (LastUndo.msecsTo(now) > 100) {
            RedoLastAction();
            LastUndo = now;
        }
        return true;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        auto* t = Cur<TMyTextObject>();
        if (!HandlersArmed || !t || ClickCount <= 1)
            return false;
        SaveLastAction();
        const int step = ctrl ? GridSize : 1;
        const bool shift = modifiers & Qt::ShiftModifier;
        if (key == Qt::Key_Left)
            shift ? t->resize(t->width() - step, t->height()) : t->move(t->x() - step, t->y());
        else if (key == Qt::Key_Right)
            shift ? t->resize(t->width() + step, t->height()) : t->move(t->x() + step, t->y());
        else if (!shift)
            t->move(t->x(), t->y() + (key == Qt::Key_Up ? -step : step));
        Unarmed([&] {
            Frm->spnTextXPos->setValue(2 * t->x());
            Frm->spnTextYPos->setValue(2 * t->y());
            Frm->spnTextWidth->setValue(2 * t->width());
        });
        overlay_->Refresh();
        return true;
    }
    return false;
}

bool TddMenuboardMod::ObjectFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        TMenuboardObject* o = AsMenuboardObject(watched);
        // A text being edited (clicked again) keeps Delete for its characters.
        if (o && key->key() == Qt::Key_Delete && dynamic_cast<TMyTextObject*>(o) && ClickCount > 1)
            return false;
        return KeyDown(key->key(), key->modifiers());
    }
    TMenuboardObject* o = AsMenuboardObject(watched);
    if (!o)
        return false;
    const bool editing = dynamic_cast<TMyTextObject*>(o) && ClickCount > 1 && o == Current;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        ClickCount = o == Current ? ClickCount + 1 : 1;
        if (std::find(targets_.begin(), targets_.end(), o) == targets_.end())
            Select(o, mouse->modifiers() & Qt::ShiftModifier);
        if (mouse->button() == Qt::RightButton) {
            Frm->mnuObject->popup(mouse->globalPosition().toPoint());
            return true;
        }
        if (ClickCount > 1 && dynamic_cast<TMyTextObject*>(o))
            return false; // the caret goes where the text was clicked
        dragStart_ = mouse->globalPosition().toPoint();
        dragFrom_.clear();
        for (TMenuboardObject* t : targets_)
            dragFrom_.push_back(t->Widget()->geometry());
        const QPoint local = mouse->position().toPoint();
        sizing_ = local.x() >= o->Widget()->width() - 6 && local.y() >= o->Widget()->height() - 6;
        dragging_ = true;
        dragged_ = false;
        return true;
    }
    case QEvent::MouseMove: {
        if (!dragging_ || editing)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint d = mouse->globalPosition().toPoint() - dragStart_;
        if (!dragged_ && d.manhattanLength() < 2)
            return true;
        dragged_ = true;
        if (sizing_ && !dragFrom_.empty()) {
            const QRect& r = dragFrom_.front();
            targets_.front()->Widget()->resize(std::max(Snap(r.width() + d.x(), GridSize), 1), std::max(Snap(r.height() + d.y(), GridSize), 1));
            QWidget* c = targets_.front()->Widget();
            SetStatus(QStringLiteral("  Object Name: %1 - [Width: %2  Height: %3]").arg(c->objectName()).arg(2 * c->width()).arg(2 * c->height()));
        } else {
            for (size_t i = 0; i < targets_.size() && i < dragFrom_.size(); ++i)
                targets_[i]->Widget()->move(Snap(dragFrom_[i].x() + d.x(), GridSize), Snap(dragFrom_[i].y() + d.y(), GridSize));
            QWidget* c = targets_.front()->Widget();
            SetStatus(QStringLiteral("  Object Name: %1 - [Left: %2  Top: %3]").arg(c->objectName()).arg(2 * c->x()).arg(2 * c->y()));
        }
        overlay_->Refresh();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!dragging_)
            return false;
        dragging_ = false;
        if (dragged_)
            SizeCtrlEnd();
        return true;
    }
    default: return false;
    }
}

// ---- Undo

void TddMenuboardMod::SaveLastAction()
{
    UndoStack.push_back(Records());
    while (int(UndoStack.size()) > MaxUndo)
        UndoStack.pop_front();
}

void TddMenuboardMod::RedoLastAction()
{
    if (UndoStack.empty())
        return;
    ClearSelection();
    RemoveAllObjects();
    RefreshObjectListCombo();
    SetPropertiesPanel(moNone);
    PlacingArmed = true;
    const std::vector<std::unique_ptr<TKeypadWidget>> snapshot = std::move(UndoStack.back());
    UndoStack.pop_back();
    const TMenuboardWidgetType kept = CurrentType;
    // The video size, like the menu items, follows what is on the board afterwards.
    VideoHeight = VideoWidth = 0;
    for (const auto& w : snapshot) {
        CurrentType = w->WidgetTypeIDAsMenuboardWidgetType();
        try {
            DrawWidget(*w);
        } catch (const std::exception& e) {
            Say(QString::fromUtf8(e.what()));
        }
    }
    CurrentType = kept;
    FollowLimits();
    RefreshObjectListCombo();
    PlacingArmed = false;
}

} // namespace bv
