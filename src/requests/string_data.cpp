#include "requests/string_data.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace bv {

void StringDataXML::SetXML(const QString& xml)
{
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name().compare(QLatin1String("STRINGDATAXML"), Qt::CaseInsensitive) != 0)
        return; // another document element: nothing taken
    while (r.readNextStartElement()) {
        const bool auth = r.name().compare(QLatin1String("AUTHSTRING"), Qt::CaseInsensitive) == 0;
        const bool other = r.name().compare(QLatin1String("OTHERSTRING"), Qt::CaseInsensitive) == 0;
        const QString text = r.readElementText(QXmlStreamReader::SkipChildElements);
        if (r.hasError())
            return;
        if (auth)
            AuthString = text;
        else if (other)
            OtherString = text;
    }
}

QString StringDataXML::GetXML() const
{
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(QStringLiteral("STRINGDATAXML"));
    if (!AuthString.isEmpty())
        w.writeTextElement(QStringLiteral("AUTHSTRING"), AuthString);
    if (!OtherString.isEmpty())
        w.writeTextElement(QStringLiteral("OTHERSTRING"), OtherString);
    w.writeEndElement();
    return out;
}

QString ClearOtherString(const QString& xml)
{
    StringDataXML data;
    data.SetXML(xml);
    data.OtherString.clear();
    return data.GetXML();
}

QString AddStringData(const QString& xml, const QString& authPiece, const QString& otherPiece)
{
    StringDataXML data;
    data.SetXML(xml);
    if (!data.OtherString.contains(otherPiece))
        data.OtherString += otherPiece;
    if (!data.AuthString.contains(authPiece))
        data.AuthString += authPiece;
    return data.GetXML();
}

} // namespace bv
