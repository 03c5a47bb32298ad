#include "framework/xml_access.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace bv {

int TXMLAccess::CompareNames(const QString& a, const QString& b)
{
    const int n = int(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        const ushort x = a.at(i).unicode() & ~ushort(0x20);
        const ushort y = b.at(i).unicode() & ~ushort(0x20);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void TXMLAccess::InitAccess()
{
    std::stable_sort(properties_.begin(), properties_.end(),
                     [](const Property& x, const Property& y) { return CompareNames(x.Name, y.Name) < 0; });
}

void TXMLAccess::InitValues()
{
    for (const Property& p : properties_)
        SetValue(p, QString());
}

const TXMLAccess::Property* TXMLAccess::Find(const QString& name) const
{
    for (const Property& p : properties_)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString TXMLAccess::GetValue(const Property& p) const
{
    if (const auto* number = std::get_if<qint32*>(&p.Field))
        return QString::number(**number);
    return *std::get<QString*>(p.Field);
}

QString TXMLAccess::GetValue(const QString& name) const
{
    const Property* p = Find(name);
    return p ? GetValue(*p) : QString();
}

void TXMLAccess::SetValue(const Property& p, const QString& text)
{
    if (auto* number = std::get_if<qint32*>(&p.Field)) {
        bool ok = false;
        const qint32 value = text.trimmed().toInt(&ok);
        **number = ok ? value : 0;
    } else {
        *std::get<QString*>(p.Field) = text;
    }
}

void TXMLAccess::SetValue(const QString& name, const QString& text)
{
    if (const Property* p = Find(name))
        SetValue(*p, text);
}

void TXMLAccess::SetValue(const QString& name, const QVariant& value)
{
    SetValue(name, value.isNull() ? QString() : value.toString());
}

void TXMLAccess::SetValue(const QString& name, qint32 value)
{
    SetValue(name, QString::number(value));
}

void TXMLAccess::SetValue(const QString& name, bool value)
{
    SetValue(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TXMLAccess::GetValues(QStringList& list) const
{
    for (const Property& p : properties_) {
        const QString prefix = p.Name + QLatin1Char('=');
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&](const QString& e) { return e.startsWith(prefix, Qt::CaseInsensitive); });
        const QString value = GetValue(p);
        if (value.isEmpty()) {
            if (at != list.end())
                list.erase(at);
        } else if (at != list.end()) {
            *at = prefix + value;
        } else {
            list << prefix + value;
        }
    }
}

void TXMLAccess::SetValues(const QStringList& list)
{
    for (const Property& p : properties_) {
        const QString prefix = p.Name + QLatin1Char('=');
        QString value;
        for (const QString& e : list)
            if (e.startsWith(prefix, Qt::CaseInsensitive)) {
                value = e.mid(prefix.size());
                break;
            }
        SetValue(p, value);
    }
}

QString TXMLAccess::GetXML() const
{
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(className_.toUpper());
    for (const Property& p : properties_) {
        const QString value = GetValue(p);
        if (!value.isEmpty())
            w.writeTextElement(p.Name.toUpper(), value);
    }
    w.writeEndElement();
    return out;
}

void TXMLAccess::SetXML(const QString& xml)
{
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement()) {
        if (r.hasError() && r.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw EXMLAccessError(r.errorString().toStdString());
        return; // no root element
    }
    if (r.name().compare(className_, Qt::CaseInsensitive) != 0)
        throw EXMLAccessError("wrong tag name");
    // The children first, so that a text that is not well-formed changes nothing.
    std::vector<std::pair<QString, QString>> children;
    while (r.readNextStartElement()) {
        const QString name = r.name().toString();
        const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
        children.emplace_back(name, text);
    }
    if (r.hasError())
        throw EXMLAccessError(r.errorString().toStdString());
    for (const Property& p : properties_) {
        const QString element = p.Name.toUpper();
        for (const auto& [name, text] : children)
            if (name == element) {
                SetValue(p, text);
                break;
            }
    }
}

TMyMenuboardObjectXML::TMyMenuboardObjectXML() : TXMLAccess(QStringLiteral("TMyMenuboardObjectXML"))
{
    Declare("Orientation", &Orientation);
    Declare("BGColour", &BGColour);
    Declare("BGColour16", &BGColour16);
    Declare("CycleTime", &CycleTime);
    InitAccess();
    InitValues();
}

TMyShapeObjectXML::TMyShapeObjectXML() : TXMLAccess(QStringLiteral("TMyShapeObjectXML"))
{
    Declare("PenWidth", &PenWidth);
    Declare("PenColour", &PenColour);
    Declare("PenColour16", &PenColour16);
    Declare("BrushColour", &BrushColour);
    Declare("BrushColour16", &BrushColour16);
    InitAccess();
    InitValues();
}

TMyTextObjectXML::TMyTextObjectXML() : TXMLAccess(QStringLiteral("TMyTextObjectXML"))
{
    Declare("FontID", &FontID);
    Declare("FontColour", &FontColour);
    Declare("FontColor16", &FontColor16); // spelt as stored
    Declare("Colour", &Colour);
    Declare("Colour16", &Colour16);
    Declare("HorizAlignIndex", &HorizAlignIndex);
    Declare("VertAlignIndex", &VertAlignIndex);
    Declare("AcceptFocus", &AcceptFocus);
    Declare("ShowPrice", &ShowPrice);
    Declare("ImageIndex", &ImageIndex);
    Declare("UseTermDescription", &UseTermDescription);
    Declare("StockIDList", &StockIDList);
    InitAccess();
    InitValues();
}

TMyImageObjectXML::TMyImageObjectXML() : TXMLAccess(QStringLiteral("TMyImageObjectXML"))
{
    Declare("VideoFrames", &VideoFrames);
    Declare("FramesPerSecond", &FramesPerSecond);
    InitAccess();
    InitValues();
}

} // namespace bv
