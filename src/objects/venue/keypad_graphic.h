#pragma once
// Keypad graphics (tblKeypadGraphic): pictures, sounds, fonts and videos that keys and menu
// boards show on a till, with the file's bytes kept in GraphicData; and the size classes they
// refer to (tblKeypadGraphicSize). A graphic keeps a preset ID when it is given one.

#include "objects/declared.h"

namespace bv {

class TKeypadGraphicSize : public TDeclaredObject<TKeypadGraphicSize> {
public:
    static const TDeclaration<TKeypadGraphicSize>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
};

class TfltKeypadGraphicSize : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltKeypadGraphicSize, TKeypadGraphicSize>& Criteria();
    void Clear() override { IDList.clear(); }
    QString IDList;
};

class TmgrKeypadGraphicSize : public TDeclaredManager<TKeypadGraphicSize, TfltKeypadGraphicSize> {
public:
    // Loads the list when needed; the description must match exactly.
    TKeypadGraphicSize* ObjectByCode(const QString& text);
};

enum TKeypadGraphicType { kgtImage, kgtAudio, kgtOther, kgtFont, kgtVideo };

// 1..5 to the type; any other value gives kgtImage.
TKeypadGraphicType IntegerToKeypadGraphicType(int value);
int KeypadGraphicTypeToInteger(TKeypadGraphicType type);

class TKeypadGraphic;

// Key mode 5 with the graphic's own rule: a preset ID, else the table's highest ID plus 1.
class TKeypadGraphicDB : public TDeclaredDB<TKeypadGraphic> {
public:
    using TDeclaredDB::TDeclaredDB;
    int GenerateNewIDFromStoredProcedure() override;

private:
    friend class TKeypadGraphic;
    bool presetOffered_ = false;
};

class TKeypadGraphic : public TDeclaredObject<TKeypadGraphic, TKeypadGraphicDB> {
public:
    static const TDeclaration<TKeypadGraphic>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    // A new graphic whose preset ID is taken is refused with a message and nothing is written.
    // With UpdateTillsOnSave, the tills whose keypads show the graphic get update kind 28.
    bool Save() override;

    // "Graphic", "WAV Audio", "Other", "Font", "Video"; empty for any other stored value.
    QString KeypadGraphicTypeAsString() const;

    QString Description;
    std::unique_ptr<TKeypadGraphicSize> KeypadGraphicSize = std::make_unique<TKeypadGraphicSize>();
    QString GraphicPath;
    int LogicalID = 0;
    int KeypadGraphicTypeID = 0; // 1..5, the stored value of TKeypadGraphicType
    QString Spare;
    QString Spare2;
    bool UseTransparency = false;
    QByteArray GraphicData; // the file's bytes
    bool UpdateTillsOnSave = false; // lives for one save
};

class TfltKeypadGraphic : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltKeypadGraphic, TKeypadGraphic>& Criteria();
    void Clear() override
    {
        KeypadGraphicTypeID = 0;
        GraphicPath.clear();
    }
    int KeypadGraphicTypeID = 0; // 0 any
    QString GraphicPath;         // exact, case included; empty any
};

class TmgrKeypadGraphic : public TDeclaredManager<TKeypadGraphic, TfltKeypadGraphic> {};

bool KeypadGraphicNameExists(int id, const QString& name);

} // namespace bv
