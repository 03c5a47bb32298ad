#pragma once
// Menu-board widgets (tblKeypadWidget): the shapes, texts, pictures, slide shows, video and the
// one background record of a menu board, a keypad of terminal type 28. A widget's settings are
// kept twice: as a comma list and as XML; GetWidgetPropertyValue reads either by name.

#include "objects/declared.h"

#include <memory>

namespace bv {

class TXMLAccess;

enum TMenuboardWidgetType {
    wtRectangle, wtRoundedRectangle, wtCirlce, wtPlain, wtPLU, wtTimerLabel, wtPortMsgLabel, wtClockLabel,
    wtStatic, wtLinked, wtSlideShow, wtVideo, wtBackground
};
enum TMenuboardGenericObject { moShape, moText, moMultimedia, moNone };

// The stored number is the enumeration value plus one; 1..13 back, anything else wtBackground.
int MenuboardWidgetTypeEnumToInteger(TMenuboardWidgetType type);
TMenuboardWidgetType IntegerToMenuboardWidgetTypeEnum(int value);
TMenuboardGenericObject MenuboardGenericObjectOf(TMenuboardWidgetType type);
// A 24-bit colour (0x00BBGGRR) as RGB565.
int Color24BitTo16Bit(int colour);

class TKeypadWidget : public TDeclaredObject<TKeypadWidget> {
public:
    static const TDeclaration<TKeypadWidget>& Declaration();
    TKeypadWidget();
    ~TKeypadWidget() override;
    QString DisplayString() const override { return Description; }
    bool ObjectMatch(const TBASEObject*, const QString&) const override { return true; }
    // A widget without a keypad takes its list's reference keypad.
    bool Save() override;

    TMenuboardWidgetType WidgetTypeIDAsMenuboardWidgetType() const { return IntegerToMenuboardWidgetTypeEnum(WidgetTypeID); }
    TMenuboardGenericObject WidgetTypeIDAsMenuboardGenericObject() const;
    // One setting by name: from the XML by name when there is XML, else from the comma list by
    // position; a name not known, a list too short or an empty value give "0". Throws
    // EXMLAccessError for XML of another class or XML that is not well formed.
    QString GetWidgetPropertyValue(const QString& name) const;
    // The columns, and the parsed settings shared with the source (they are only read).
    void Assign(const TBASEObject* source) override;

    int KeypadID = 0;
    int SequenceNumber = 0;
    QString Description;
    int WidgetTypeID = 0;
    int WLeft = 0, WTop = 0, Width = 0, Height = 0;
    QString PropertiesData;
    QString Data;
    QString PropertiesDataXML;

private:
    // The parsed settings, kept until the text or the type they came from changes.
    mutable std::shared_ptr<const TXMLAccess> xml_;
    mutable QString xmlSource_;
    mutable int xmlType_ = -1;
    mutable QStringList list_;
    mutable QString listSource_;
};

class TfltKeypadWidget : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltKeypadWidget, TKeypadWidget>& Criteria();
    void Clear() override { KeypadID = 0; }
    int KeypadID = 0; // the board; 0 any
};

class TmgrKeypadWidget : public TDeclaredManager<TKeypadWidget, TfltKeypadWidget> {
public:
    void SortBySequenceNumber();
    // The filter applied to the shared copy of every board's widgets, which is read from the
    // database again only once tblKeypadWidget changed; each widget taken is copied into this
    // list. Any thread. Without change tracking the list is read from the database.
    void LoadShared();
    int ReferenceKeypadID = 0; // the board saved widgets belong to
};

// Times the shared copy of the widgets was read from the database.
qint64 KeypadWidgetCacheLoads();
// Drops the shared copy (at stop, while the database layer is still up).
void ClearKeypadWidgetCache();

} // namespace bv
