#pragma once
// TXMLAccess: the declared properties of an object as a small XML text and back. A subclass
// declares its fields by name; the text is the upper-case class name as root element with one
// child per property (upper-case name, value as text), in name order compared without regard to
// case. The menu-board widgets keep their type-specific settings this way.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <variant>
#include <vector>

namespace bv {

// Raised by SetXML: a root of another class, or text that is not well-formed XML.
class EXMLAccessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TXMLAccess {
public:
    virtual ~TXMLAccess() = default;
    TXMLAccess(const TXMLAccess&) = delete;
    TXMLAccess& operator=(const TXMLAccess&) = delete;

    struct Property {
        QString Name;
        std::variant<qint32*, QString*> Field;
    };

    const QString& ClassName() const { return className_; }
    const std::vector<Property>& Properties() const { return properties_; } // sorted
    int PropertyCount() const { return int(properties_.size()); }

    QString GetValue(const Property& p) const;
    QString GetValue(const QString& name) const; // empty when there is no such property
    void SetValue(const Property& p, const QString& text);
    void SetValue(const QString& name, const QString& text);
    void SetValue(const QString& name, const QVariant& value); // null: from the empty text
    void SetValue(const QString& name, qint32 value);
    void SetValue(const QString& name, bool value);
    void GetValues(QStringList& list) const; // name=value entries; an empty value removes its entry
    void SetValues(const QStringList& list);

    QString GetXML() const;
    void SetXML(const QString& xml);

    // Names compared character by character with bit 5 cleared; a prefix sorts first.
    static int CompareNames(const QString& a, const QString& b);

protected:
    explicit TXMLAccess(QString className) : className_(std::move(className)) {}
    // Subclass constructors declare their fields, then call InitAccess.
    void Declare(const char* name, qint32* field) { properties_.push_back({QString::fromLatin1(name), field}); }
    void Declare(const char* name, QString* field) { properties_.push_back({QString::fromLatin1(name), field}); }
    void InitAccess();
    void InitValues();

private:
    const Property* Find(const QString& name) const;

    QString className_;
    std::vector<Property> properties_;
};

class TMyMenuboardObjectXML : public TXMLAccess {
public:
    TMyMenuboardObjectXML();
    qint32 Orientation = 0, BGColour = 0, BGColour16 = 0, CycleTime = 0;
};

class TMyShapeObjectXML : public TXMLAccess {
public:
    TMyShapeObjectXML();
    qint32 PenWidth = 0, PenColour = 0, PenColour16 = 0, BrushColour = 0, BrushColour16 = 0;
};

class TMyTextObjectXML : public TXMLAccess {
public:
    TMyTextObjectXML();
    qint32 FontID = 0, FontColour = 0, FontColor16 = 0, Colour = 0, Colour16 = 0, HorizAlignIndex = 0, VertAlignIndex = 0,
           AcceptFocus = 0, ShowPrice = 0, ImageIndex = 0, UseTermDescription = 0;
    QString StockIDList;
};

class TMyImageObjectXML : public TXMLAccess {
public:
    TMyImageObjectXML();
    qint32 VideoFrames = 0, FramesPerSecond = 0;
};

} // namespace bv
