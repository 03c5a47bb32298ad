#include "objects/venue/keypad.h"

#include "framework/db_director.h"
#include "framework/procedure_registry.h"
#include "platform/exception.h"

#include <array>

namespace bv {

// ---- Keys

const TDeclaration<TKeypadKey>& TKeypadKey::Declaration()
{
    static const auto d = [] {
        using K = TKeypadKey;
        TDeclaration<K> d("tblKeypadKey");
        d.Integer("LogicalID", &K::LogicalID);
        DeclareOwnerColumn(d);
        d.Text("Description", &K::Description)
            .Text("TillDescription", &K::TillDescription)
            .Object("KeyTypeID", &K::KeyType, cfEager)
            .Real("DiscountAmount", &K::DiscountAmount)
            .Integer("Spare", &K::Spare)
            .Integer("Data", &K::Data)
            .Boolean("HasPassword", &K::HasPassword)
            .Text("PasswordText", &K::PasswordText, cfEncrypted)
            .Integer("FontSize", &K::FontSize)
            .Boolean("FontBold", &K::FontBold)
            .Enum<TTermColourType, int>(
                "FontColourID", &K::FontColour, [](TTermColourType c) { return int(c); },
                [](const TBASEField& f) { return TTermColourType(quint8(f.AsInteger())); }, tcWBLACK)
            .Integer("Security", &K::Security)
            .Object("KeypadGraphicID", &K::KeypadGraphic, cfEager)
            .Integer("KeySize", &K::KeySize)
            .Boolean("NotPrintable", &K::NotPrintable);
        return d;
    }();
    return d;
}

void TKeypadKey::Clear()
{
    // The key keeps its keypad through a clear.
    TKeypad* keypad = Owner;
    const int keypadID = OwnerID;
    TDeclaredObject::Clear();
    Owner = keypad;
    OwnerID = keypadID;
    Code.clear();
}

void TKeypadKey::Assign(const TBASEObject* source)
{
    if (auto* k = dynamic_cast<const TKeypadKey*>(source))
        Code = k->Code;
    TDeclaredObject::Assign(source);
}

namespace {

// The key-position maps of terminal types 1, 21 and 7: rows of values, -1 where no key is.
using KeyMap = std::vector<std::vector<int>>;

const KeyMap& KeyMapOf(int terminalType)
{
    static const KeyMap type1 = {
        {3, 2, 1, 0, 35, 34, 33, 32, 64, 72, 80},           {7, 6, 5, 4, 39, 38, 37, 36, 65, 73, 81},
        {11, 10, 9, 8, 43, 42, 41, 40, 66, 74, 82},         {15, 14, 13, 12, 47, 46, 45, 44, 67, 75, 83},
        {19, 18, 17, 16, 51, 50, 49, 48, 68, 76, 84},       {23, 22, 21, 20, 55, 54, 53, 52, 69, 77, 85},
        {27, 26, 25, 24, 59, 58, 57, 56, 70, 78, 86},       {31, 30, 29, 28, 63, 62, 61, 60, 71, 79, 87},
        {117, 118, 119, 95, 94, 93, 92, 91, 90, 89, 88},    {114, 115, 116, 103, 102, 101, 100, 99, 98, 97, 96},
        {120, 112, 113, 111, 110, 109, 108, 107, 106, 105, 104}};
    static const KeyMap type21 = {
        {80, 81, 82, 83, 84, 85, 86},         {88, 89, 90, 91, 92, 93, 94},         {96, 97, 98, 99, 100, 101, 102},
        {104, 105, 106, 107, 108, 109, 110},  {112, 113, 114, 115, 116, 117, 118},  {120, 121, 122, 123, 124, 125, 126},
        {35, 39, 43, 47, 51, 55, 59},         {0, 4, 8, 12, 16, 20, 24},            {1, 5, 9, 13, 17, 21, 25},
        {2, 6, 10, 14, 18, 22, 26},           {3, 7, 11, 15, 19, 23, 27}};
    static const KeyMap type7 = [] {
        KeyMap m;
        for (int r = 0; r < 6; ++r) { // rows 1-6: four empty cells, then six keys
            std::vector<int> row(4, -1);
            for (int c = 0; c < 6; ++c)
                row.push_back(r * 6 + c);
            m.push_back(row);
        }
        m.push_back({-1, -1, -1, -1, 256, 257, 258, 259, 260, 261});
        for (int r = 0; r < 4; ++r) { // rows 8-11: 216 to 255
            std::vector<int> row;
            for (int c = 0; c < 10; ++c)
                row.push_back(216 + r * 10 + c);
            m.push_back(row);
        }
        return m;
    }();
    static const KeyMap none;
    return terminalType == 1 ? type1 : terminalType == 21 ? type21 : terminalType == 7 ? type7 : none;
}

} // namespace

void TKeypadKey::GetKeyPosition(int& row, int& column, int& page, int terminalType) const
{
    int value = LogicalID;
    if (terminalType == 1 || terminalType == 21) {
        page = LogicalID <= 120 ? 1 : 2;
        if (page == 2)
            value -= 120;
    } else if (terminalType == 7) {
        page = 1;
        if (LogicalID >= 36 && LogicalID <= 215) {
            page = 2 + (LogicalID - 36) / 36;
            value = LogicalID - 36 * (page - 1);
        }
    } else {
        return;
    }
    const KeyMap& map = KeyMapOf(terminalType);
    for (std::size_t r = 0; r < map.size(); ++r)
        for (std::size_t c = 0; c < map[r].size(); ++c)
            if (map[r][c] == value) {
                row = int(r) + 1;
                column = int(c) + 1;
                return;
            }
}

const TFilterDeclaration<TfltKeypadKey, TKeypadKey>& TfltKeypadKey::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltKeypadKey, TKeypadKey> d;
        d.IDList("LogicalID", &TfltKeypadKey::LogicalIDList, [](const TKeypadKey& k) { return k.LogicalID; });
        return d;
    }();
    return d;
}

TKeypadKey* TmgrKeypadKey::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TKeypadKey& k) { return k.Code == code; });
}

TKeypadKey* TmgrKeypadKey::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TKeypadKey& k) { return k.LogicalID == logicalID; });
}

// ---- Keypads

const TDeclaration<TKeypad>& TKeypad::Declaration()
{
    static const auto d = [] {
        using P = TKeypad;
        TDeclaration<P> d("tblKeypad");
        d.Reference = true;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        // A deleted keypad is not found by its number.
        d.KeyWhere = [](const P& p, BoSql& sql) {
            if (p.LogicalID != 0)
                sql.Add(QStringLiteral("  (LogicalID = ?) and (COALESCE(IsDeleted,'N') <> 'Y')"), p.LogicalID);
        };
        d.Integer("LogicalID", &P::LogicalID, cfUnique)
            .Text("Description", &P::Description, cfUnique)
            .Object("TermTypeID", &P::TerminalType)
            .Integer("FastClerkKeyLogicalID", &P::FastClerkKeyLogicalID)
            .Boolean("Sticky", &P::Sticky)
            .Boolean("KeypadEntry", &P::KeypadEntry)
            .Boolean("Voids", &P::Voids)
            .Boolean("CS", &P::CS)
            .Integer("DefaultFinaliser", &P::DefaultFinaliser)
            .Object("OrganizationID", &P::Organization, cfEager)
            .Integer("MasterKeypadID", &P::MasterKeypadID)
            .Boolean("IsDeleted", &P::IsDeleted)
            .Boolean("IsTemplate", &P::IsTemplate);
        d.List(&TKeypad::Keys);
        return d;
    }();
    return d;
}

void TKeypad::Clear()
{
    TDeclaredObject::Clear();
    UpdateTillsOnSave = false;
    if (Keys)
        Keys->Clear();
}

bool TKeypad::Save()
{
    const bool saved = SaveTogether([this] { return TDeclaredObject::Save(); });
    if (!saved || !UpdateTillsOnSave || DB()->PersistentState() == psLoadErr)
        return saved;
    if (ID <= 0)
        return false; // nothing stored to post for: the flag waits for a save that stores it
    try {
        TDatabaseDirector* director = BoDirector();
        if (!director)
            throw Exception(QStringLiteral("no database"));
        Procedures().Call(*director, QStringLiteral("sp_tblTillUpdate_AddKeypad"), {ID});
    } catch (const std::exception& e) {
        // The flag stays set, so the next save posts the update again.
        BoShowMessage(QStringLiteral("Till updates of keypad ") + QString::number(LogicalID)
                      + QStringLiteral(" were not posted: ") + QString::fromUtf8(e.what()));
        return false;
    }
    UpdateTillsOnSave = false;
    return true;
}

bool TKeypad::GenerateLogicalID()
{
    try {
        if (const int n = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 65535, QString())) {
            LogicalID = n;
            return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

TTerminalType* TKeypad::GetTerminalType()
{
    if (TerminalType->ID != 0)
        TerminalType->Load();
    return TerminalType.get();
}

TmgrKeypadKey& TKeypad::GetKeys()
{
    ActivateSubjects(true, false);
    return *Keys;
}

void TKeypad::ReconcileNewKeys(const TmgrKeypadKey& keys)
{
    TmgrKeypadKey& own = GetKeys();
    own.SetAllRemoved();
    for (int i = 0; i < keys.GetCount(); ++i) {
        TKeypadKey* copy = own.Add();
        copy->Assign(keys.GetItem(i));
        copy->Owner = this;
        copy->ID = 0;
        copy->SetNew();
    }
    own.SetChanged();
}

void TfltKeypad::Clear()
{
    TermTypeIDList.clear();
    LogicalIDList.clear();
    DescriptionLike.clear();
    OrganizationID = 0;
    Template = bfUnfiltered;
}

const TFilterDeclaration<TfltKeypad, TKeypad>& TfltKeypad::Criteria()
{
    static const auto d = [] {
        using F = TfltKeypad;
        using P = TKeypad;
        TFilterDeclaration<F, P> d;
        d.Add({[](const F&) { return true; },
               [](const F&, BoSql& s) { s.Add(QStringLiteral("(COALESCE(IsDeleted,'N') <> 'Y')")); },
               [](const F&, const P& p) { return !p.IsDeleted; }})
            .IDList("LogicalID", &F::LogicalIDList, [](const P& p) { return p.LogicalID; })
            .IDList("TermTypeID", &F::TermTypeIDList, [](const P& p) { return p.TerminalType->ID; })
            .Like("Description", &F::DescriptionLike, [](const P& p) { return p.Description; });
        OrganizationOrAll(d, &F::OrganizationID);
        d.Tri(&F::Template, QStringLiteral("(COALESCE(IsTemplate,'N') = 'Y')"), QStringLiteral("(COALESCE(IsTemplate,'N') = 'N')"),
              [](const P& p) { return p.IsTemplate; });
        return d;
    }();
    return d;
}

TKeypad* TmgrKeypad::ObjectByCode(const QString& text)
{
    Load();
    const QString wanted = text.trimmed();
    return Find([&](const TKeypad& p) { return p.Description.trimmed().compare(wanted, Qt::CaseInsensitive) == 0; });
}

TKeypad* TmgrKeypad::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TKeypad& p) { return p.LogicalID == logicalID; });
}

namespace {

BoSql NotDeletedKeypad() { return BoSql{QStringLiteral("and (COALESCE(IsDeleted,'N') <> 'Y')")}; }

} // namespace

bool KeypadNameExists(int id, const QString& name)
{
    return Exists<TKeypad>(id, QStringLiteral("Description"), name, NotDeletedKeypad());
}

bool KeypadLogicalIDExists(int id, int logicalID)
{
    return Exists<TKeypad>(id, QStringLiteral("LogicalID"), logicalID, NotDeletedKeypad());
}

int KeypadKeyLogicalIDFromTillMedia(int tillLogicalID, int mediaLogicalID)
{
    BoSql sql;
    sql.Add(QStringLiteral("select KK.LogicalID as LogicalID"))
        .Add(QStringLiteral("from tblKeypadKey KK"))
        .Add(QStringLiteral("join tblKeypad K on (K.ID = KK.KeypadID)"))
        .Add(QStringLiteral("join tblTill T on (K.ID = T.KeypadID)"))
        .Add(QStringLiteral("where KeyTypeID in (4,25) "))
        .Add(QStringLiteral("and T.LogicalID = ?"), tillLogicalID)
        .Add(QStringLiteral("and Data = ?"), mediaLogicalID);
    return BoScalar(QStringLiteral("KeypadKeyLogicalIDFromTillMedia"), sql, QStringLiteral("LogicalID")).toInt();
}

int TillMediaLogicalIDFromKeypadKey(int tillLogicalID, int keyLogicalID)
{
    BoSql sql;
    sql.Add(QStringLiteral("select Data as Data, KeyTypeID"))
        .Add(QStringLiteral("from tblKeypadKey KK"))
        .Add(QStringLiteral("join tblKeypad K on (K.ID = KK.KeypadID)"))
        .Add(QStringLiteral("join tblTill T on (K.ID = T.KeypadID)"))
        .Add(QStringLiteral("where T.LogicalID = ?"), tillLogicalID)
        .Add(QStringLiteral("and KK.LogicalID = ?"), keyLogicalID);
    auto q = BoRun(QStringLiteral("TillMediaLogicalIDFromKeypadKey"), sql);
    if (!q || !q->IsSuccessful() || q->IsEmpty())
        return 0;
    switch (q->FieldByName(QStringLiteral("KeyTypeID")).AsInteger()) {
    case 4:
    case 25: return q->FieldByName(QStringLiteral("Data")).AsInteger();
    case 35: return 65533;
    case 40: return 65535;
    default: return 0;
    }
}

} // namespace bv
