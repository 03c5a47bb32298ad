#include "keypad/menuboard/canvas_objects.h"

#include "framework/xml_access.h"

#include <QMouseEvent>
#include <QPainter>

namespace bv {

QColor ColourOf(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
int BgrOf(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

namespace {

QString JoinNumbers(std::initializer_list<int> values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

} // namespace

// ---- The canvas

TMyPanel::TMyPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlMenuboard"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    SetColour(0xFFFFFF);
}

void TMyPanel::SetColour(int bgr)
{
    colour_ = bgr;
    QPalette p = palette();
    p.setColor(QPalette::Window, ColourOf(bgr));
    setPalette(p);
    update();
}

void TMyPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!ShowGrid || GridSize <= 0)
        return;
    QPainter painter(this);
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    const int w = width(), h = height();
    // The lines fall one pixel before each grid step, as the snap grid does.
    for (int x = GridSize - 1; x <= w; x += GridSize)
        painter.drawLine(x, 0, x, h);
    for (int y = GridSize - 1; y <= h; y += GridSize)
        painter.drawLine(0, y, w, y);
}

void TMyPanel::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event);
}

void TMyPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event);
}

void TMyPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event);
}

int CompareTags(const TMenuboardObject* a, const TMenuboardObject* b)
{
    return a->Tag < b->Tag ? -1 : a->Tag > b->Tag ? 1 : 0;
}

TMenuboardObject* AsMenuboardObject(QObject* object)
{
    if (auto* s = dynamic_cast<TMyShapeObject*>(object))
        return s;
    if (auto* t = dynamic_cast<TMyTextObject*>(object))
        return t;
    if (auto* i = dynamic_cast<TMyImageObject*>(object))
        return i;
    return nullptr;
}

// ---- Shapes

TMyShapeObject::TMyShapeObject(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeAllCursor);
}

int TMyShapeObject::StoredPenWidth() const
{
    return PenWidth > width() ? std::max(width() - 2, 0) : std::max(PenWidth, 0);
}

QString TMyShapeObject::PropertiesData() const
{
    return JoinNumbers({StoredPenWidth(), PenColour, Color24BitTo16Bit(PenColour), BrushColour, Color24BitTo16Bit(BrushColour)});
}

QString TMyShapeObject::PropertiesDataXML() const
{
    TMyShapeObjectXML x;
    x.PenWidth = StoredPenWidth();
    x.PenColour = PenColour;
    x.PenColour16 = Color24BitTo16Bit(PenColour);
    x.BrushColour = BrushColour;
    x.BrushColour16 = Color24BitTo16Bit(BrushColour);
    return x.GetXML();
}

void TMyShapeObject::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int pen = std::max(PenWidth, 0);
    if (pen > 0)
        painter.setPen(QPen(ColourOf(PenColour), pen));
    else
        painter.setPen(Qt::NoPen);
    painter.setBrush(ColourOf(BrushColour));
    const QRectF r = QRectF(rect()).adjusted(pen / 2.0, pen / 2.0, -pen / 2.0, -pen / 2.0);
    switch (MenuboardWidgetType) {
    case wtRoundedRectangle: painter.drawRoundedRect(r, std::min(r.width(), r.height()) / 4, std::min(r.width(), r.height()) / 4); break;
    case wtCirlce: painter.drawEllipse(r); break;
    default: painter.drawRect(r); break;
    }
}

// ---- Texts

TMyTextObject::TMyTextObject(QWidget* parent) : QLineEdit(parent)
{
    setCursor(Qt::IBeamCursor);
    setFrame(false);
    setMaxLength(220);
    SetAlignment(0, 1);
    Restyle();
}

int TMyTextObject::HorizIndex() const
{
    const Qt::Alignment a = alignment();
    return (a & Qt::AlignHCenter) ? 1 : (a & Qt::AlignRight) ? 2 : 0;
}

int TMyTextObject::VertIndex() const
{
    const Qt::Alignment a = alignment();
    return (a & Qt::AlignVCenter) ? 1 : (a & Qt::AlignBottom) ? 2 : 0;
}

void TMyTextObject::SetAlignment(int horizIndex, int vertIndex)
{
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
    if (horizIndex == 1)
        h = Qt::AlignHCenter;
    else if (horizIndex == 2)
        h = Qt::AlignRight;
    if (vertIndex == 1)
        v = Qt::AlignVCenter;
    else if (vertIndex == 2)
        v = Qt::AlignBottom;
    setAlignment(h | v);
}

void TMyTextObject::SetFontColour(int bgr)
{
    fontColour_ = bgr;
    Restyle();
}

void TMyTextObject::SetBoxColour(int bgr)
{
    boxColour_ = bgr;
    Restyle();
}

void TMyTextObject::Restyle()
{
    const QString box = boxColour_ == kTransparentBox ? QStringLiteral("transparent") : ColourOf(boxColour_).name();
    setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: none; }").arg(ColourOf(fontColour_).name(), box));
}

QString TMyTextObject::PropertiesData() const
{
    const QString list = StockIDList.isEmpty() ? QStringLiteral("0") : StockIDList;
    return JoinNumbers({KeypadFontID, fontColour_, Color24BitTo16Bit(fontColour_), boxColour_, Color24BitTo16Bit(boxColour_),
                        HorizIndex(), VertIndex(), int(AcceptFocus), int(ShowPrice), ImageIndex, int(UseTermDescription)})
        + QLatin1Char(',') + list;
}

QString TMyTextObject::PropertiesDataXML() const
{
    TMyTextObjectXML x;
    x.FontID = KeypadFontID;
    x.FontColour = fontColour_;
    x.FontColor16 = Color24BitTo16Bit(fontColour_);
    x.Colour = boxColour_;
    x.Colour16 = Color24BitTo16Bit(boxColour_);
    x.HorizAlignIndex = HorizIndex();
    x.VertAlignIndex = VertIndex();
    x.AcceptFocus = AcceptFocus;
    x.ShowPrice = ShowPrice;
    x.ImageIndex = ImageIndex;
    x.UseTermDescription = UseTermDescription;
    x.StockIDList = StockIDList.isEmpty() ? QStringLiteral("0") : StockIDList;
    return x.GetXML();
}

// ---- Pictures

TMyImageObject::TMyImageObject(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeAllCursor);
}

QString TMyImageObject::Data() const
{
    return MenuboardWidgetType == wtLinked ? QStringLiteral("0") : KeypadGraphicIDList;
}

QString TMyImageObject::PropertiesData() const
{
    return JoinNumbers({VideoFrames, FramesPerSec});
}

QString TMyImageObject::PropertiesDataXML() const
{
    TMyImageObjectXML x;
    x.VideoFrames = VideoFrames;
    x.FramesPerSecond = FramesPerSec;
    return x.GetXML();
}

void TMyImageObject::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Videos, slide shows and pictures without a file show as a blank area of their size.
    const bool placeholder = Picture.isNull() || MenuboardWidgetType == wtVideo || MenuboardWidgetType == wtSlideShow;
    if (!placeholder) {
        if (Stretch)
            painter.drawPixmap(rect(), Picture);
        else
            painter.drawPixmap(0, 0, Picture);
    }
    painter.setPen(Qt::darkGray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (placeholder && !Caption.isEmpty())
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, Caption);
}

} // namespace bv
