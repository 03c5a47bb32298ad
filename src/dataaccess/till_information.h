#pragma once
// The tills-on-line packet the till map builds, read by markers: a TILLONLINEDATA element
// holding empty HOSTOFFLINE, TILLONLINE and TILLOFFLINE elements whose attributes are
// name="value". Elements are taken kind by kind, each kind in packet order; identical
// elements of one kind count once.

#include <QString>
#include <QStringList>
#include <vector>

namespace bv {

class TXMLBase {
public:
    virtual ~TXMLBase() = default;
    // The text after the first `start`, cut before the first `end` after it (empty without `start`).
    static QString Between(const QString& start, const QString& end, const QString& text);
    static QString FieldValue(const QString& name, const QString& text);
    static int FieldValueAsInt(const QString& name, const QString& text); // 0 when no number
    // The next element between the markers; every copy of it is taken out of `text`.
    static QString Extract(const QString& start, const QString& end, QString& text);

    QString Packet;
};

struct TTillOnlineHolder {
    enum THolderKind { HostOff = 1, TillOn = 2, TillOff = 3 };
    THolderKind Kind = HostOff;
    QString Host;
    int TillID = 0;
    QString RemoteHost;
    QString LocalHost;
};

class TXMLTillOnline : public TXMLBase {
public:
    void ImportXMLToObject();
    // 0 when every entry was stored, 1 when some failed (the others are stored; why in `failures`).
    int ExportObjectToDatabase(QStringList& failures);

    std::vector<TTillOnlineHolder> Holders;
};

// The logical numbers of every till on line, comma-separated, without 0.
QString TillOnline_LoadAll();

void RegisterTillInformationProcedures();

} // namespace bv
