#include "objects/venue/keypad_graphic.h"

#include "core/till_update_kinds.h"
#include "objects/venue/till.h"
#include "objects/venue/till_update.h"

namespace bv {

// ---- Sizes

const TDeclaration<TKeypadGraphicSize>& TKeypadGraphicSize::Declaration()
{
    static const auto d = [] {
        TDeclaration<TKeypadGraphicSize> d("tblKeypadGraphicSize");
        d.Reference = true;
        d.Text("Description", &TKeypadGraphicSize::Description);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltKeypadGraphicSize, TKeypadGraphicSize>& TfltKeypadGraphicSize::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltKeypadGraphicSize, TKeypadGraphicSize> d;
        d.IDList("ID", &TfltKeypadGraphicSize::IDList, [](const TKeypadGraphicSize& s) { return s.ID; });
        return d;
    }();
    return d;
}

TKeypadGraphicSize* TmgrKeypadGraphicSize::ObjectByCode(const QString& text)
{
    Load();
    return Find([&](const TKeypadGraphicSize& s) { return s.Description == text; });
}

// ---- Types

TKeypadGraphicType IntegerToKeypadGraphicType(int value)
{
    return value >= 1 && value <= 5 ? TKeypadGraphicType(value - 1) : kgtImage;
}

int KeypadGraphicTypeToInteger(TKeypadGraphicType type) { return int(type) + 1; }

// ---- Graphics

const TDeclaration<TKeypadGraphic>& TKeypadGraphic::Declaration()
{
    static const auto d = [] {
        using G = TKeypadGraphic;
        TDeclaration<G> d("tblKeypadGraphic");
        d.Reference = true;
        d.KeyMode = itStoredProc;
        d.Text("Description", &G::Description, cfUnique)
            .Object("KeypadGraphicSizeID", &G::KeypadGraphicSize, cfEager)
            .Text("GraphicPath", &G::GraphicPath)
            .Integer("LogicalID", &G::LogicalID)
            .Integer("KeypadGraphicTypeID", &G::KeypadGraphicTypeID)
            .Text("Spare", &G::Spare)
            .Text("Spare2", &G::Spare2)
            .Boolean("UseTransparency", &G::UseTransparency)
            .Bytes("GraphicData", &G::GraphicData);
        return d;
    }();
    return d;
}

int TKeypadGraphicDB::GenerateNewIDFromStoredProcedure()
{
    TKeypadGraphic* g = Owner();
    if (g && g->ID != 0) {
        // A preset ID is offered once: when it clashes, offering it again could never succeed.
        if (presetOffered_)
            return 0;
        presetOffered_ = true;
        return g->ID;
    }
    BoSql sql{QStringLiteral("select max( ID ) as LastID from ") + TableName()};
    return BoScalar(TableName(), sql, QStringLiteral("LastID")).toInt() + 1;
}

void TKeypadGraphic::Clear()
{
    const int type = KeypadGraphicTypeID; // the type survives a clear
    TDeclaredObject::Clear();
    KeypadGraphicTypeID = type;
    UpdateTillsOnSave = false;
}

void TKeypadGraphic::Assign(const TBASEObject* source)
{
    if (auto* g = dynamic_cast<const TKeypadGraphic*>(source))
        UpdateTillsOnSave = g->UpdateTillsOnSave;
    TDeclaredObject::Assign(source);
}

QString TKeypadGraphic::KeypadGraphicTypeAsString() const
{
    static const char* const texts[] = {"Graphic", "WAV Audio", "Other", "Font", "Video"};
    return KeypadGraphicTypeID >= 1 && KeypadGraphicTypeID <= 5 ? QString::fromLatin1(texts[KeypadGraphicTypeID - 1])
                                                                 : QString();
}

bool TKeypadGraphic::Save()
{
    const bool presetInsert = DB()->IsNew() && ID != 0;
    auto refuse = [this] {
        BoShowMessage(QStringLiteral("Keypad graphic ID ") + QString::number(ID)
                      + QStringLiteral(" already exists; the graphic was not saved."));
        return false;
    };
    if (presetInsert && DeclaredValueExists(Declaration().Table, QStringLiteral("ID"), ID, 0))
        return refuse();
    Mapper()->presetOffered_ = false;
    TDeclaredObject::Save();
    if (DB()->PersistentState() == psLoadErr)
        return presetInsert ? refuse() : false; // taken by another workstation meanwhile
    if (!UpdateTillsOnSave)
        return true;
    UpdateTillsOnSave = false;
    TmgrTill tills;
    tills.ReferenceFlag = false;
    tills.Flt()->KeypadGraphicID = ID;
    tills.Load();
    for (int i = 0; i < tills.GetCount(); ++i)
        PostTillUpdateTill(tills.GetItem(i)->ID, TillUpdateKind::KeypadGraphics, QString::number(ID));
    return true;
}

const TFilterDeclaration<TfltKeypadGraphic, TKeypadGraphic>& TfltKeypadGraphic::Criteria()
{
    static const auto d = [] {
        using F = TfltKeypadGraphic;
        TFilterDeclaration<F, TKeypadGraphic> d;
        d.Equal("KeypadGraphicTypeID", &F::KeypadGraphicTypeID, [](const TKeypadGraphic& g) { return g.KeypadGraphicTypeID; })
            .Add({[](const F& f) { return !f.GraphicPath.isEmpty(); },
                  [](const F& f, BoSql& s) { s.Add(QStringLiteral(" GraphicPath = ? "), f.GraphicPath); },
                  [](const F& f, const TKeypadGraphic& g) { return g.GraphicPath == f.GraphicPath; }});
        return d;
    }();
    return d;
}

bool KeypadGraphicNameExists(int id, const QString& name)
{
    return Exists<TKeypadGraphic>(id, QStringLiteral("Description"), name);
}

} // namespace bv
