#pragma once
// Keypads (tblKeypad) and their keys (tblKeypadKey): the layout of keys a till shows for
// selling. A keypad owns its keys as its subject list; a key names its key type, the number it
// acts on, its caption, colour, graphic and password. Keys' passwords are stored encrypted.

#include "objects/venue/child_list.h"
#include "objects/venue/key_sequence.h"
#include "objects/venue/keypad_graphic.h"
#include "objects/venue/organization.h"
#include "objects/venue/port_type.h"

namespace bv {

// The 18 key colours; the ordinal is the stored FontColourID.
enum TTermColourType : quint8 {
    tcWAQUA, tcWBLACK, tcWBLUE, tcWDKGRAY, tcWFUCHSIA, tcWGRAY, tcWGREEN, tcWLIME, tcWLTGRAY,
    tcWMAROON, tcWNAVY, tcWOLIVE, tcWPURPLE, tcWRED, tcWSILVER, tcWTEAL, tcWWHITE, tcWYELLOW
};

class TKeypad;

class TKeypadKey : public TDeclaredObject<TKeypadKey> {
public:
    static const TDeclaration<TKeypadKey>& Declaration();
    static QString OwnerColumn() { return QStringLiteral("KeypadID"); }
    TKeypadKey() { FontColour = tcWAQUA; }
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;

    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    int GetFontColourAsInteger() const { return FontColour; }
    // Values outside 0..17 keep their low byte, as callers pass stored ordinals.
    void SetFontColourAsInteger(int value) { FontColour = TTermColourType(quint8(value)); }
    // The key's place on a till keypad of terminal type 1, 7 or 21; other types set nothing,
    // and a value in no cell of the map leaves row and column as they were.
    void GetKeyPosition(int& row, int& column, int& page, int terminalType) const;

    TKeypad* Owner = nullptr; // the keypad; its ID is written as KeypadID
    int OwnerID = 0;
    int LogicalID = 0;
    QString Description;
    QString TillDescription;
    std::unique_ptr<TKeyType> KeyType = std::make_unique<TKeyType>();
    double DiscountAmount = 0;
    int Spare = 0;
    int Data = 0; // for key types 4 and 25 the LogicalID of a till media
    bool HasPassword = false;
    QString PasswordText;
    int FontSize = 0;
    bool FontBold = false;
    TTermColourType FontColour = tcWAQUA;
    int Security = 0;
    std::unique_ptr<TKeypadGraphic> KeypadGraphic = std::make_unique<TKeypadGraphic>();
    int KeySize = 0;
    bool NotPrintable = false;
    QString Code; // in memory only
};

class TfltKeypadKey : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltKeypadKey, TKeypadKey>& Criteria();
    void Clear() override { LogicalIDList.clear(); }
    QString LogicalIDList;
};

class TmgrKeypadKey : public TChildManager<TKeypadKey, TKeypad, TfltKeypadKey> {
public:
    // Both load the list when it is not loaded.
    TKeypadKey* ObjectByCode(const QString& code);
    TKeypadKey* ObjectByLogicalID(int logicalID);
};

class TKeypad : public TDeclaredObject<TKeypad> {
public:
    static const TDeclaration<TKeypad>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // The row, then its keys, together; then, when asked, the update of the tills that use it.
    bool Save() override;


    bool LogicalIDExistsInIDList(const QString& list) const { return IDInIDList(LogicalID, list); }
    // The lowest unused number from 1 to 65535; false (number unchanged) when it cannot be read.
    bool GenerateLogicalID();
    TTerminalType* GetTerminalType();
    void SetTerminalType(const TTerminalType* type) { TerminalType->Assign(type); }
    // The keys become copies of `keys`; the current ones are deleted when the keypad is saved.
    void ReconcileNewKeys(const TmgrKeypadKey& keys);
    // The keys, created and loaded when needed.
    TmgrKeypadKey& GetKeys();

    int LogicalID = 0;
    QString Description;
    std::unique_ptr<TTerminalType> TerminalType = std::make_unique<TTerminalType>();
    int FastClerkKeyLogicalID = 0;
    bool Sticky = false, KeypadEntry = false, Voids = false, CS = false;
    int DefaultFinaliser = 0;
    std::unique_ptr<TOrganization> Organization = std::make_unique<TOrganization>();
    int MasterKeypadID = 0; // the master keypad's LogicalID; 0 none
    bool IsDeleted = false;
    bool IsTemplate = false;
    std::unique_ptr<TmgrKeypadKey> Keys;
    // Set by an editor when the tills must receive the change: the next save posts the keypad
    // update (kind 6) to every till that uses the keypad, then clears it.
    bool UpdateTillsOnSave = false;
};

class TfltKeypad : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltKeypad, TKeypad>& Criteria();
    void Clear() override;
    QString TermTypeIDList;
    QString LogicalIDList;
    QString DescriptionLike;
    int OrganizationID = 0; // 0 any; else that organisation's keypads and those of organisation 0
    TBooleanFilter Template = bfUnfiltered;
};

class TmgrKeypad : public TDeclaredManager<TKeypad, TfltKeypad> {
public:
    // The first keypad whose description equals the text, case and outer blanks ignored.
    TKeypad* ObjectByCode(const QString& text);
    TKeypad* ObjectByLogicalID(int logicalID);
};

// Deleted keypads are not counted: their names and numbers are free.
bool KeypadNameExists(int id, const QString& name);
bool KeypadLogicalIDExists(int id, int logicalID);
// The key of the till's keypad that sells the media (key types 4 and 25); 0 when none.
int KeypadKeyLogicalIDFromTillMedia(int tillLogicalID, int mediaLogicalID);
// The media a key of the till's keypad stands for: its Data for key types 4 and 25, 65533 for
// type 35, 65535 for type 40; 0 for any other key or no such key.
int TillMediaLogicalIDFromKeypadKey(int tillLogicalID, int keyLogicalID);

} // namespace bv
