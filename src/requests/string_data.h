#pragma once
// The string data of a stored table (database mode): the card authorisations and other texts
// its text groups carried, kept as an XML text in the table's SearchData.

#include <QString>

namespace bv {

// <STRINGDATAXML><AUTHSTRING>..</AUTHSTRING><OTHERSTRING>..</OTHERSTRING></STRINGDATAXML>,
// an element left out when its text is empty.
class StringDataXML {
public:
    // Loads what it can; a text that cannot be read leaves what was read before the fault.
    void SetXML(const QString& xml);
    QString GetXML() const;
    QString AuthString;
    QString OtherString;
};

// The text with OtherString emptied; AuthString survives.
QString ClearOtherString(const QString& xml);
// Appends each piece to its property unless the property already holds it.
QString AddStringData(const QString& xml, const QString& authPiece, const QString& otherPiece);

} // namespace bv
