#pragma once
// Till-update rows (tblTillUpdate): one row asks one till for one kind of update. This side
// makes them; the update pump and the till-update thread take them. Also the queuing of
// printer text for a till and the tilde codes of printer texts.

#include "objects/declared.h"
#include "objects/venue/till.h"

namespace bv {

class TTillUpdate : public TDeclaredObject<TTillUpdate> {
public:
    static const TDeclaration<TTillUpdate>& Declaration();
    QString DisplayString() const override { return Till->Description; }
    bool TillIDExistsInIDList(const QString& list) const { return IDInIDList(Till->ID, list); }

    std::unique_ptr<TTill> Till = std::make_unique<TTill>();
    int UpdateTypeID = 0;
    QString Updating = QStringLiteral("N");
    QString IDList;
    int Priority = 0;
    QString ExtraData1, ExtraData2; // not stored
    void Clear() override;
    // With the till's location there: ExtraData1 its price levels' logical IDs ("1,3"), ExtraData2
    // empty; otherwise nothing changes.
    void DetermineExtraData();
};

using TTillUpdateDB = TDeclaredDB<TTillUpdate>;

class TfltTillUpdate : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltTillUpdate, TTillUpdate>& Criteria();
    void Clear() override;
    QString TillIDList;
    TBooleanFilter Updating = bfUnfiltered;
    int Top = 0; // not a condition: the first n rows
    int PriorityMin = 0;
    int PriorityMax = 0;
};

class TmgrTillUpdate : public TDeclaredManager<TTillUpdate, TfltTillUpdate> {
public:
    void OrderSQL(BoSql& sql) const override;
    TTillUpdate* ObjectByTillAndType(const TTill* till, int kind);
    void SortByPriorityDesc();
};

// The stored procedures of the queue, arguments bound. A till is given by its row ID.
void PostTillUpdateTill(int tillID, int kind, const QString& data);
void PostTillUpdateTillPriority(int tillID, int kind, const QString& data, int priority);
void PostTillUpdateAll(int kind, const QString& data);
// For every till of the location.
void PostTillUpdateLocation(int locationID, int kind, const QString& data, int priority = 0);
// For every till of each suite-catering location.
void TillUpdateZarodAvividodLocations(int kind, int priority, const QString& data);

// Kind `kind` with `data` for every till of the organisation (its locations, and tills without one).
void PostTillUpdate(int kind, int organizationID, const QString& data);
void PostTillUpdateDepartment(int kind, int departmentID, const QString& data);

// Expands the tilde codes of a printer text; `number` stands for ~3 and ~V.
QString GetPrinterExcapeCharacterText(const QString& text, int number, const QDateTime& now = QDateTime::currentDateTime());

// Queues printer text (kind 26) for the till's printers, or for `port` when not searching.
bool TillUpdateSendReceipt(TTill* till, const QString& receipt, bool findPrinter, bool firstPrinterOnly, int port);
// Local printer ports of a terminal type.
int LocalPrinterPorts(int terminalTypeID);
// The pieces of at most 1022 characters a receipt is cut into; never between a "\" and its code.
QStringList SplitReceiptText(const QString& text);

bool TillUpdateNameExists(int id, const QString& text);

} // namespace bv
