#pragma once
// The menu-board canvas at half the till's scale and its three kinds of widget control: a
// shape, a text and a picture. Each control renders itself into a widget row's Data, comma
// list and XML. Colours are 24-bit values with red in the low byte (0x00BBGGRR).

#include "objects/venue/keypad_widget.h"

#include <QFrame>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

namespace bv {

QColor ColourOf(int bgr);
int BgrOf(const QColor& colour);
inline constexpr int kTransparentBox = 0xFF00FF;

class TMyPanel : public QFrame {
public:
    explicit TMyPanel(QWidget* parent = nullptr);
    void SetGridSize(int size) { GridSize = size; update(); }
    void SetColour(int bgr);
    int Colour() const { return colour_; }
    int GridSize = 10;
    bool ShowGrid = true;
    // The canvas's mouse, handed to the editor.
    std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int colour_ = 0xFFFFFF;
};

// What the editor asks of every canvas object.
class TMenuboardObject {
public:
    virtual ~TMenuboardObject() = default;
    virtual QWidget* Widget() = 0;
    virtual QString Data() const = 0;
    virtual QString PropertiesData() const = 0;
    virtual QString PropertiesDataXML() const = 0;
    TMenuboardGenericObject Kind() const { return MenuboardGenericObjectOf(MenuboardWidgetType); }
    int MenuboardWidgetTypeAsInteger() const { return MenuboardWidgetTypeEnumToInteger(MenuboardWidgetType); }
    QString Name() { return Widget()->objectName(); }

    TMenuboardWidgetType MenuboardWidgetType = wtRectangle;
    int Tag = 0; // stacking number, higher in front
};

// -1, 0, 1 by Tag.
int CompareTags(const TMenuboardObject* a, const TMenuboardObject* b);

class TMyShapeObject : public QWidget, public TMenuboardObject {
public:
    explicit TMyShapeObject(QWidget* parent);
    QWidget* Widget() override { return this; }
    QString Data() const override { return {}; }
    QString PropertiesData() const override;
    QString PropertiesDataXML() const override;
    // Never wider than the shape: the width less 2, not below 0.
    int StoredPenWidth() const;
    int PenWidth = 1;
    int PenColour = 0;
    int BrushColour = 0xFFFFFF;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TMyTextObject : public QLineEdit, public TMenuboardObject {
public:
    explicit TMyTextObject(QWidget* parent);
    QWidget* Widget() override { return this; }
    QString Data() const override { return text(); }
    QString PropertiesData() const override;
    QString PropertiesDataXML() const override;
    int HorizIndex() const;
    int VertIndex() const;
    void SetAlignment(int horizIndex, int vertIndex);
    void SetFontColour(int bgr);
    void SetBoxColour(int bgr);
    int FontColour() const { return fontColour_; }
    int BoxColour() const { return boxColour_; }

    int KeypadFontID = 0;
    QString StockIDList;
    bool AcceptFocus = false;
    bool ShowPrice = false;
    int ImageIndex = 0;
    bool UseTermDescription = false;

private:
    void Restyle();
    int fontColour_ = 0;
    int boxColour_ = 0xFFFFFF;
};

class TMyImageObject : public QWidget, public TMenuboardObject {
public:
    explicit TMyImageObject(QWidget* parent);
    QWidget* Widget() override { return this; }
    QString Data() const override;
    QString PropertiesData() const override;
    QString PropertiesDataXML() const override;
    void ClearPicture() { Picture = QPixmap(); update(); }

    QString KeypadGraphicIDList = QStringLiteral("0");
    int VideoFrames = 0;
    int FramesPerSec = 0;
    QString Caption;
    QString FilePath;
    QPixmap Picture;
    bool Stretch = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The canvas object a widget is, or none.
TMenuboardObject* AsMenuboardObject(QObject* object);

} // namespace bv
