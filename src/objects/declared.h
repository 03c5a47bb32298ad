#pragma once
// The declared shape of a business object: its table and its columns, each named once with
// the member it fills, its type and flags. The mapper's column list, bound values, load,
// clear and copy all come from that one declaration, as do the filter's SQL conditions and
// their in-memory twins. See README.md for the pattern and an example to copy.

#include "framework/bo_filter.h"
#include "framework/bo_manager.h"
#include "framework/bo_object.h"
#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"
#include "framework/query.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace bv {

enum TColumnFlag : unsigned {
    cfTrim = 1,       // written and read trimmed
    cfEncrypted = 2,  // stored encrypted with the database's key, never in clear
    cfEager = 4,      // a referenced object loaded together with the row
    cfWriteOnly = 8,  // written, not read back (an owner's ID)
    cfSelectOnly = 16, // read, never inserted or updated
    cfKey = 32,        // part of the alternate key a load by key selects on
    cfValidate = 64,   // part of the duplicate check before an insert
    cfInsertOnly = 128, // written by the row's insert, left out of every update
    cfUnique = 256,     // no two rows hold the same value: Exists<T> checks it
    cfCardCipher = 512  // a card number: the full one is also kept as cipher text after each write (Stored)
};

// What the logical delete writes when the mapper's audit-delete flag is set.
enum class TDeleteKind { Nothing, Code, IsDeleted };

// Column kinds: i integer, r real, d date-time, x bytes, b boolean, t text, l lines, e enumeration,
// o referenced object, w owner (written only).
template <class T>
struct TColumn {
    QString Name;
    unsigned Flags = 0;
    char Kind = 'i';
    std::function<QVariant(const T&)> Get;   // the member's value as the program holds it
    std::function<QVariant(const T&)> Write; // the value bound into SQL (encrypted where flagged)
    std::function<void(T&, const TBASEField&)> Read;
    std::function<void(T&)> Clear;
    std::function<void(T&, const T&)> Copy;
    std::function<void(const T&)> Stored; // run after the row is written (a cfCardCipher column's cipher text)
};

// How a child list takes SetSubjectsNew: its items marked new (a copy inserts them), the list
// marked unloaded (the next load reads it again), or both.
enum class TListNew { Items, List, Both };

// An owned child list as its owner declares it (`TDeclaration::List`). Every part has a default:
// the list's and each item's `Owner` pointed at the owner (when they have one), loaded once the row
// is stored, items pointed at the owner before each save, copied with the list's Assign, items
// marked new and removed with the owner.
template <class T, class M>
struct TListOptions {
    using Item = std::remove_pointer_t<decltype(std::declval<const M&>().GetItem(0))>;
    std::function<void(M&, T&)> Link;            // points the list (or its filter) at the owner
    std::function<void(Item&, T&)> LinkItem;     // points an item at the owner (after load and copy, before save)
    std::function<bool(const T&)> LoadWhen;      // default: the row is stored
    std::function<void(M&, T&)> Load;            // default: Reload
    std::function<void(M&, T&)> Save;            // default: Save, after the items are linked
    std::function<void(M&, T&, const M&)> Assign; // default: the list's Assign
    TListNew New = TListNew::Items;
    bool Removed = true; // false: the owner's delete takes the rows, nothing is marked
    bool Saved = true;   // false: a list the owner reads but others write
};

// A list's Assign item by item through its typed Add, which points each item at the list's
// owner and marks the list changed (so that the copy's items are saved with it).
template <class T, class M>
void CopyItems(M& mine, T&, const M& theirs)
{
    mine.Clear();
    for (int i = 0; i < theirs.GetCount(); ++i)
        mine.Add()->Assign(theirs.GetItem(i));
}

// An Assign that leaves the copy's own lines alone: for lists whose owner's copy never took
// them (a copy saved as new would otherwise insert the lines twice).
inline constexpr auto KeepOwnLines = [](auto&, auto&, const auto&) {};

// The type-free form the object walks in its subject operations.
template <class T>
struct TOwnedList {
    std::function<void(T&)> Create, Destroy, Load, Save, New, Removed;
    std::function<void(T&, const T&)> Assign;
};

// Values of encrypted columns: base64 of the database key's cipher text bound to table and
// column. Writing raises bv::Exception when the key cannot be opened; reading a value the key
// does not open gives the empty text and a logged line.
QString EncryptColumnText(const QString& table, const QString& column, const QString& plain);
QString DecryptColumnText(const QString& table, const QString& column, const QString& stored);
// Nothing, without a log line, when the key does not open the value (or does not open).
std::optional<QString> TryDecryptColumnText(const QString& table, const QString& column, const QString& stored);
// Values of row-bound columns: "#" and the base64 of cipher text bound to table, column and the
// row's ID, so a value copied into another row does not open. Reading anything else (a value of
// an older version not yet sealed to its row, or altered) gives the empty text and a logged line.
QString EncryptRowText(const QString& table, const QString& column, qint64 rowID, const QString& plain);
QString DecryptRowText(const QString& table, const QString& column, qint64 rowID, const QString& stored);
std::optional<QString> TryDecryptRowText(const QString& table, const QString& column, qint64 rowID, const QString& stored);
inline bool IsRowSealed(const QString& stored) { return stored.startsWith(QLatin1Char('#')); }
// Writes a new row's sealed value, once the insert gave it its ID; an empty value writes nothing.
void WriteSealedValue(const QString& table, const QString& column, qint64 rowID, const QVariant& value);
// Seals to their rows the values older versions stored bound to table and column only (and the
// clear card expiries they stored); the number of values changed. Nothing without the database's key.
int SealColumnValuesToRows();
// Opens (on first use, creates) the key outside any transaction, so that a rolled-back
// transaction never takes with it the key that values were encrypted with.
bool OpenColumnKey();

QString BooleanText(bool value);
// A column's name as the query's record gives it: a quoted name (a reserved word such as
// "Limit") without its quotes.
inline QString FieldName(const QString& column)
{
    return column.startsWith(QLatin1Char('"')) ? column.mid(1, column.size() - 2) : column;
}

template <class T>
class TDeclaration {
public:
    explicit TDeclaration(QString table) : Table(std::move(table)) {}

    QString Table;
    std::optional<TIDGenerationType> KeyMode; // none: the director's default
    TDeleteKind AuditKind = TDeleteKind::Nothing;
    bool LogicalDelete = false; // the mapper's audit-delete flag
    bool Reference = false;     // objects and lists carry the reference flag
    bool Quiet = false;
    QStringList Order;                                    // order lines of every list
    // The alternate-key load (LoadByKey). Default: the cfKey columns in order, the first only
    // when it is set (not 0, not empty), each later one when it is set too.
    std::function<void(const T&, BoSql&)> KeyWhere;
    std::vector<TColumn<T>> Columns;
    std::vector<TOwnedList<T>> Lists;
    // The lists load only once the row is stored: until then the subjects stay created, not
    // activated, so that the first activation after the row's load fills them.
    bool ListsWaitForRow = false;
    // The columns ObjectMatch compares (empty: the ID).
    QStringList MatchBy;
    // Added to every Exists check (e.g. "and IsDeleted = 'N'").
    BoSql UniqueWhere;

    TDeclaration& Column(TColumn<T> column)
    {
        if (!column.Write)
            column.Write = column.Get;
        Columns.push_back(std::move(column));
        return *this;
    }

    template <class V>
    TDeclaration& Plain(const QString& name, V T::*m, unsigned flags, char kind, std::function<V(const TBASEField&)> read)
    {
        return Column({name, flags, kind, [m](const T& o) { return QVariant::fromValue(o.*m); }, nullptr,
                       [m, read](T& o, const TBASEField& f) { o.*m = read(f); }, [m](T& o) { o.*m = V{}; },
                       [m](T& o, const T& s) { o.*m = s.*m; }});
    }

    TDeclaration& Integer(const QString& name, int T::*m, unsigned flags = 0)
    {
        return Plain<int>(name, m, flags, 'i', [](const TBASEField& f) { return f.AsInteger(); });
    }
    TDeclaration& Real(const QString& name, double T::*m, unsigned flags = 0)
    {
        return Plain<double>(name, m, flags, 'r', [](const TBASEField& f) { return f.AsFloat(); });
    }
    TDeclaration& DateTime(const QString& name, QDateTime T::*m, unsigned flags = 0)
    {
        return Plain<QDateTime>(name, m, flags, 'd', [](const TBASEField& f) { return f.AsDateTime(); });
    }
    TDeclaration& Bytes(const QString& name, QByteArray T::*m, unsigned flags = 0)
    {
        return Plain<QByteArray>(name, m, flags, 'x', [](const TBASEField& f) { return f.AsBytes(); });
    }
    TDeclaration& Boolean(const QString& name, bool T::*m, unsigned flags = 0)
    {
        return Column({name, flags, 'b', [m](const T& o) { return QVariant(BooleanText(o.*m)); }, nullptr,
                       [m](T& o, const TBASEField& f) { o.*m = f.AsBoolean(); }, [m](T& o) { o.*m = false; },
                       [m](T& o, const T& s) { o.*m = s.*m; }});
    }
    TDeclaration& Text(const QString& name, QString T::*m, unsigned flags = 0)
    {
        const QString table = Table;
        auto get = [m, flags](const T& o) { return QVariant((flags & cfTrim) ? (o.*m).trimmed() : o.*m); };
        auto write = [get, flags, table, name](const T& o) {
            QString v = get(o).toString();
            if (v.isNull())
                v = QLatin1String(""); // an empty text is stored as '', never NULL
            // A new row has no ID yet: its value is sealed to the row once inserted (Save).
            if (flags & cfEncrypted)
                return QVariant(o.ID > 0 ? EncryptRowText(table, name, o.ID, v) : QString(QLatin1String("")));
            return QVariant(v);
        };
        auto read = [m, flags, table, name](T& o, const TBASEField& f) {
            const QString v = (flags & cfEncrypted) ? DecryptRowText(table, name, o.ID, f.AsString()) : f.AsString();
            o.*m = (flags & cfTrim) ? v.trimmed() : v;
        };
        return Column({name, flags, 't', get, write, read, [m](T& o) { (o.*m).clear(); },
                       [m](T& o, const T& s) { o.*m = s.*m; }});
    }
    // Lines joined with "<C!R>".
    TDeclaration& Lines(const QString& name, QStringList T::*m, unsigned flags = 0)
    {
        return Column({name, flags, 'l', [m](const T& o) { return QVariant((o.*m).join(QStringLiteral("<C!R>"))); }, nullptr,
                       [m](T& o, const TBASEField& f) {
                           const QString v = f.AsString();
                           o.*m = v.isEmpty() ? QStringList() : v.split(QStringLiteral("<C!R>"));
                       },
                       [m](T& o) { (o.*m).clear(); }, [m](T& o, const T& s) { o.*m = s.*m; }});
    }
    // An enumeration kept in its own type, stored as a number or a letter.
    template <class E, class Stored>
    TDeclaration& Enum(const QString& name, E T::*m, std::function<Stored(E)> store, std::function<E(const TBASEField&)> read,
                       E cleared)
    {
        return Column({name, 0, 'e', [m, store](const T& o) { return QVariant::fromValue(store(o.*m)); }, nullptr,
                       [m, read](T& o, const TBASEField& f) { o.*m = read(f); }, [m, cleared](T& o) { o.*m = cleared; },
                       [m](T& o, const T& s) { o.*m = s.*m; }});
    }
    // A referenced object: the column holds its ID; with cfEager it is loaded with the row.
    template <class R>
    TDeclaration& Object(const QString& name, std::unique_ptr<R> T::*m, unsigned flags = 0)
    {
        return Column({name, flags, 'o', [m](const T& o) { return QVariant((o.*m)->ID); }, nullptr,
                       [m, flags](T& o, const TBASEField& f) {
                           (o.*m)->Clear();
                           (o.*m)->ID = f.AsInteger();
                           if ((flags & cfEager) && (o.*m)->ID != 0)
                               (o.*m)->Load();
                       },
                       [m](T& o) { (o.*m)->Clear(); }, [m](T& o, const T& s) { (o.*m)->Assign((s.*m).get()); }});
    }
    // An owner held by pointer (not owned): written as its ID, never read back, copied only
    // while this object has none.
    template <class R>
    TDeclaration& Owner(const QString& name, R* T::*m, int T::*storedID = nullptr)
    {
        return Column({name, cfWriteOnly, 'w',
                       [m, storedID](const T& o) {
                           if (o.*m && (o.*m)->ID != 0)
                               return QVariant((o.*m)->ID);
                           return QVariant(storedID ? o.*storedID : 0);
                       },
                       nullptr, nullptr, [m](T& o) { o.*m = nullptr; },
                       [m](T& o, const T& s) {
                           if (!(o.*m))
                               o.*m = s.*m;
                       }});
    }

    // An owned child list held in `m`; see TListOptions for what each part does by default.
    template <class M>
    TDeclaration& List(std::unique_ptr<M> T::*m, TListOptions<T, M> opt = {})
    {
        using Item = typename TListOptions<T, M>::Item;
        auto link = [m, f = opt.Link](T& o) {
            if (f)
                f(*(o.*m), o);
            else if constexpr (requires(M& l, T* p) { l.Owner = p; })
                (o.*m)->Owner = &o;
        };
        auto linkItems = [m, f = opt.LinkItem](T& o) {
            M& l = *(o.*m);
            for (int i = 0; i < l.GetCount(); ++i) {
                Item& item = *l.GetItem(i);
                if (f)
                    f(item, o);
                else if constexpr (requires(Item& it, T* p) { it.Owner = p; })
                    item.Owner = &o;
            }
        };
        TOwnedList<T> l;
        l.Create = [m, link](T& o) {
            o.*m = std::make_unique<M>();
            link(o);
        };
        l.Destroy = [m](T& o) { (o.*m).reset(); };
        l.Load = [m, link, linkItems, when = opt.LoadWhen, load = opt.Load](T& o) {
            if (!(o.*m))
                return;
            link(o);
            if (when ? when(o) : o.ID != 0) {
                if (load)
                    load(*(o.*m), o);
                else
                    (o.*m)->Reload();
            }
            linkItems(o);
        };
        l.Save = [m, link, linkItems, save = opt.Save, saved = opt.Saved](T& o) {
            if (!saved || !(o.*m))
                return;
            link(o);
            linkItems(o);
            if (save)
                save(*(o.*m), o);
            else
                (o.*m)->Save();
        };
        l.Assign = [m, link, linkItems, assign = opt.Assign](T& o, const T& s) {
            if (!(o.*m) || !(s.*m))
                return;
            if (assign)
                assign(*(o.*m), o, *(s.*m));
            else
                (o.*m)->Assign((s.*m).get());
            link(o);
            linkItems(o);
        };
        l.New = [m, mode = opt.New](T& o) {
            if (!(o.*m))
                return;
            if (mode != TListNew::Items)
                (o.*m)->SetNew();
            if (mode != TListNew::List)
                (o.*m)->SetAllNew();
        };
        l.Removed = [m, removed = opt.Removed](T& o) {
            if (removed && o.*m)
                (o.*m)->SetAllRemoved();
        };
        Lists.push_back(std::move(l));
        return *this;
    }
    // ObjectMatch compares these columns.
    TDeclaration& Match(QStringList columns)
    {
        MatchBy = std::move(columns);
        return *this;
    }
    const TColumn<T>* Find(const QString& name) const
    {
        for (const auto& c : Columns)
            if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }

    // The mapper's parts.
    void Fields(QStringList& fields) const
    {
        for (const auto& c : Columns)
            if (!(c.Flags & cfSelectOnly))
                fields << c.Name;
    }
    // The names of columns an update leaves out.
    QStringList InsertOnlyFields() const
    {
        QStringList names;
        for (const auto& c : Columns)
            if (c.Flags & cfInsertOnly)
                names << c.Name;
        return names;
    }
    void SelectFields(QStringList& fields) const
    {
        for (const auto& c : Columns)
            if (!(c.Flags & cfWriteOnly))
                fields << c.Name;
    }
    void Values(const T& o, QVariantList& values) const
    {
        for (const auto& c : Columns)
            if (!(c.Flags & cfSelectOnly))
                values << c.Write(o);
    }
    void Load(T& o, const TBASEQuery& q) const
    {
        for (const auto& c : Columns)
            if (c.Read)
                c.Read(o, q.FieldByName(FieldName(c.Name)));
    }
    void KeyConditions(const T& o, BoSql& sql) const
    {
        if (KeyWhere) {
            KeyWhere(o, sql);
            return;
        }
        bool first = true;
        for (const auto& c : Columns) {
            if (!(c.Flags & cfKey))
                continue;
            const QVariant v = c.Get(o);
            const bool set = !v.toString().isEmpty() && v.toString() != QLatin1String("0");
            if (first && !set)
                return;
            first = false;
            if (set)
                sql.Add(QStringLiteral("  (") + c.Name + QStringLiteral(" = ?)"), v);
        }
    }
    // "select ID from <table> where c1 = ? and c2 = ?" over the cfValidate columns; nothing when none.
    void ValidateSelect(const T& o, BoSql& sql) const
    {
        BoSql where;
        for (const auto& c : Columns)
            if (c.Flags & cfValidate)
                where.Add((where.IsEmpty() ? QStringLiteral("where ") : QStringLiteral("  and ")) + c.Name
                              + QStringLiteral(" = ?"),
                          c.Write(o));
        if (!where.IsEmpty())
            sql.Add(QStringLiteral("select ID from ") + Table).Append(where);
    }
    bool HasKey() const
    {
        return KeyWhere || std::any_of(Columns.begin(), Columns.end(), [](const auto& c) { return c.Flags & cfKey; });
    }

    void ClearAll(T& o) const
    {
        for (const auto& c : Columns)
            c.Clear(o);
    }
    void CopyAll(T& o, const T& s) const
    {
        for (const auto& c : Columns)
            c.Copy(o, s);
    }
};

// ---- Filters: each criterion is its SQL condition and its in-memory twin, declared together.

template <class F, class T>
struct TCriterion {
    std::function<bool(const F&)> IsSet;
    std::function<void(const F&, BoSql&)> Sql;
    std::function<bool(const F&, const T&)> Match;
};

// "  column in ( ?, ? ) " from a comma-separated text: entries are parsed to numbers >= 0 and
// bound; a list with no number selects nothing.
void IDListCondition(BoSql& sql, const QString& column, const QString& list);
// "  column not in ( ?, ? ) "; a list with no number excludes nothing.
void NotInIDListCondition(BoSql& sql, const QString& column, const QString& list);
// "  ( column LIKE ? ESCAPE '\' )" with the text's own % _ \ escaped.
void LikeCondition(BoSql& sql, const QString& column, const QString& text);

template <class F, class T>
class TFilterDeclaration {
public:
    std::vector<TCriterion<F, T>> Criteria;

    TFilterDeclaration& Add(TCriterion<F, T> c)
    {
        Criteria.push_back(std::move(c));
        return *this;
    }
    TFilterDeclaration& IDList(const QString& column, QString F::*m, std::function<int(const T&)> value)
    {
        return Add({[m](const F& f) { return !(f.*m).trimmed().isEmpty(); },
                    [m, column](const F& f, BoSql& s) { IDListCondition(s, column, f.*m); },
                    [m, value](const F& f, const T& o) { return IDInIDList(value(o), f.*m); }});
    }
    // 0 = any.
    TFilterDeclaration& Equal(const QString& column, int F::*m, std::function<int(const T&)> value)
    {
        return Add({[m](const F& f) { return f.*m != 0; },
                    [m, column](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( ") + column + QStringLiteral(" = ? ) "), f.*m); },
                    [m, value](const F& f, const T& o) { return value(o) == f.*m; }});
    }
    // 0 = none; `op` is ">=" or "<=".
    TFilterDeclaration& Bound(const QString& column, const QString& op, int F::*m, std::function<int(const T&)> value,
                              std::function<bool(const F&)> isSet = nullptr)
    {
        if (!isSet)
            isSet = [m](const F& f) { return f.*m != 0; };
        return Add({isSet,
                    [m, column, op](const F& f, BoSql& s) {
                        s.Add(QStringLiteral("  ( ") + column + QLatin1Char(' ') + op + QStringLiteral(" ? )"), f.*m);
                    },
                    [m, op, value](const F& f, const T& o) { return op == QLatin1String(">=") ? value(o) >= f.*m : value(o) <= f.*m; }});
    }
    // Case-insensitive substring, as LIKE '%text%'.
    TFilterDeclaration& Like(const QString& column, QString F::*m, std::function<QString(const T&)> value)
    {
        return Add({[m](const F& f) { return !(f.*m).isEmpty(); },
                    [m, column](const F& f, BoSql& s) { LikeCondition(s, column, f.*m); },
                    [m, value](const F& f, const T& o) { return value(o).contains(f.*m, Qt::CaseInsensitive); }});
    }
    // A TBooleanFilter: 1 the condition holds, 2 it does not. Without `holds` the criterion has no
    // in-memory twin (it reads tables the object does not carry).
    TFilterDeclaration& Tri(TBooleanFilter F::*m, QString yesSql, QString noSql, std::function<bool(const T&)> holds)
    {
        std::function<bool(const F&, const T&)> match;
        if (holds)
            match = [m, holds](const F& f, const T& o) { return TObjectFilter::MatchBoolean(f.*m, holds(o)); };
        return Add({[m](const F& f) { return f.*m != bfUnfiltered; },
                    [m, yesSql, noSql](const F& f, BoSql& s) { s.Add(f.*m == bfFilterYes ? yesSql : noSql); }, match});
    }

    void Sql(const F& f, BoSql& sql) const
    {
        for (const auto& c : Criteria)
            if (c.IsSet(f))
                c.Sql(f, sql);
    }
    bool Match(const F& f, const T& o) const
    {
        for (const auto& c : Criteria)
            if (c.IsSet(f) && c.Match && !c.Match(f, o))
                return false;
        return true;
    }
};

// ---- The generic mapper, object and manager a declared thing is built from.

class TDeclaredManagerBase : public TBASEObjectManager {
public:
    virtual void FilterSQL(BoSql&) const {}
    virtual void OrderSQL(BoSql&) const {}
};

template <class T>
class TDeclaredDB : public TBASEObjectDB {
public:
    using TBASEObjectDB::TBASEObjectDB;
    static const TDeclaration<T>& Decl() { return T::Declaration(); }

    QString TableName() const override { return Decl().Table; }
    void SetFieldStrings(QStringList& f) const override { Decl().Fields(f); }
    void SetSelectFieldStrings(QStringList& f) const override { Decl().SelectFields(f); }
    void SetObjectStrings(QVariantList& v) const override { Decl().Values(*Owner(), v); }
    // What the insert writes (a thing's own mapper may add to it) less the insert-only columns.
    void SetUpdateFieldStrings(QStringList& f) const override
    {
        QStringList all;
        SetFieldStrings(all);
        const QStringList skip = Decl().InsertOnlyFields();
        for (const QString& name : all)
            if (!skip.contains(name))
                f << name;
    }
    void SetUpdateObjectStrings(QVariantList& v) const override
    {
        QStringList names;
        QVariantList all;
        SetFieldStrings(names);
        SetObjectStrings(all);
        const QStringList skip = Decl().InsertOnlyFields();
        for (int i = 0; i < all.size(); ++i)
            if (i >= names.size() || !skip.contains(names[i]))
                v << all[i];
    }
    void LoadObject(const TBASEQuery& q) override
    {
        TBASEObjectDB::LoadObject(q);
        if (T* o = Owner())
            Decl().Load(*o, q);
    }
    TIDGenerationType DBDIDGenType() const override
    {
        return Decl().KeyMode ? *Decl().KeyMode : TBASEObjectDB::DBDIDGenType();
    }
    void GetWhereSQL(BoSql& sql) const override
    {
        const T* o = Owner();
        if (o && o->LoadByKey) {
            BoSql key;
            Decl().KeyConditions(*o, key);
            if (!key.IsEmpty()) {
                sql.Append(key);
                return;
            }
        }
        TBASEObjectDB::GetWhereSQL(sql);
    }
    void SetValidateStrings(BoSql& sql) const override
    {
        if (const T* o = Owner())
            Decl().ValidateSelect(*o, sql);
    }
    void GetWhereFilterSQL(BoSql& sql) const override
    {
        if (auto* m = dynamic_cast<const TDeclaredManagerBase*>(OwnerManager()))
            m->FilterSQL(sql);
    }
    void GetOrderSQL(BoSql& sql) const override
    {
        if (auto* m = dynamic_cast<const TDeclaredManagerBase*>(OwnerManager()))
            m->OrderSQL(sql);
    }
    void GetAuditDeleteSQL(BoSql& sql) const override
    {
        if (Decl().AuditKind == TDeleteKind::Code)
            GetAuditDeleteSQLCode(sql);
        else if (Decl().AuditKind == TDeleteKind::IsDeleted)
            GetAuditDeleteSQLIsDeleted(sql);
    }

protected:
    T* Owner() const { return static_cast<T*>(OwnerObject()); }
};

// Base of a declared thing T: creates its parts and clears, copies and compares by declaration.
template <class T, class M = TDeclaredDB<T>>
class TDeclaredObject : public TBASEObject {
public:
    using DBType = M;
    TDeclaredObject()
    {
        SetParts(std::make_unique<M>(this), std::make_unique<TBASEObjectGUI>(this));
        const auto& d = T::Declaration();
        DB()->AuditDelete = d.LogicalDelete;
        DB()->Quiet = d.Quiet;
        GUI()->ShowRemovedInactive = true;
        ReferenceFlag = d.Reference;
    }
    std::unique_ptr<TBASEObject> Create() const override { return std::make_unique<T>(); }
    void Clear() override
    {
        TBASEObject::Clear();
        T::Declaration().ClearAll(Self());
    }
    void Assign(const TBASEObject* source) override
    {
        auto* o = dynamic_cast<const T*>(source);
        if (o && o != this)
            T::Declaration().CopyAll(Self(), *o);
        TBASEObject::Assign(source);
    }
    // After a write, the columns that keep something beside the row (a card number's cipher text),
    // and on a new row the encrypted values, now sealed to its ID.
    bool Save() override
    {
        const bool inserts = IsNew();
        const bool writes = inserts || IsChanged();
        const bool saved = TBASEObject::Save();
        if (saved && writes && !IsRemoved() && ID != 0) {
            const auto& d = T::Declaration();
            for (const auto& c : d.Columns) {
                if (inserts && (c.Flags & cfEncrypted) && c.Write && !(c.Flags & cfSelectOnly))
                    WriteSealedValue(d.Table, c.Name, ID, c.Write(Self()));
                if (c.Stored)
                    c.Stored(Self());
            }
        }
        return saved;
    }
    M* Mapper() const { return static_cast<M*>(TBASEObject::DB()); }

    // The declared child lists, each in its turn.
    void CreateSubjects() override
    {
        for (const auto& l : T::Declaration().Lists)
            l.Create(Self());
        TBASEObject::CreateSubjects();
    }
    void DestroySubjects() override
    {
        for (const auto& l : T::Declaration().Lists)
            l.Destroy(Self());
        TBASEObject::DestroySubjects();
    }
    void LoadSubjects() override
    {
        const auto& d = T::Declaration();
        if (d.ListsWaitForRow && ID == 0)
            return;
        for (const auto& l : d.Lists)
            l.Load(Self());
        TBASEObject::LoadSubjects();
    }
    void SaveSubjects() override
    {
        for (const auto& l : T::Declaration().Lists)
            l.Save(Self());
    }
    void AssignSubjects(const TBASEObject* source) override
    {
        if (auto* s = dynamic_cast<const T*>(source); s && s != this)
            for (const auto& l : T::Declaration().Lists)
                l.Assign(Self(), *s);
        TBASEObject::AssignSubjects(source);
    }
    void SetSubjectsNew() override
    {
        for (const auto& l : T::Declaration().Lists)
            l.New(Self());
        TBASEObject::SetSubjectsNew();
    }
    void SetSubjectsRemoved() override
    {
        for (const auto& l : T::Declaration().Lists)
            l.Removed(Self());
    }
    // Equal in the declared match columns (the ID when none are declared).
    bool ObjectMatch(const TBASEObject* other, const QString& key) const override
    {
        const auto& d = T::Declaration();
        auto* o = dynamic_cast<const T*>(other);
        if (d.MatchBy.isEmpty() || !o)
            return TBASEObject::ObjectMatch(other, key);
        for (const QString& name : d.MatchBy) {
            const TColumn<T>* c = d.Find(name);
            if (!c || c->Get(static_cast<const T&>(*this)) != c->Get(*o))
                return false;
        }
        return true;
    }

protected:
    T& Self() { return static_cast<T&>(*this); }
};

struct TNoFilter : TObjectFilter {};

template <class T, class F = TNoFilter>
class TDeclaredManager : public TDeclaredManagerBase {
public:
    using Item = T;
    TDeclaredManager()
    {
        SetParts(std::make_unique<typename T::DBType>(this), std::make_unique<TBASEObjectGUI>(this),
                 std::make_unique<F>());
        Filter()->Clear();
        DB()->AuditDelete = T::Declaration().LogicalDelete;
        ReferenceFlag = T::Declaration().Reference;
    }
    std::unique_ptr<TBASEObject> CreateObject() const override { return std::make_unique<T>(); }
    T* Add() { return static_cast<T*>(TBASEObjectManager::Add()); }
    T* GetItem(int i) const { return static_cast<T*>(TBASEObjectManager::GetItem(i)); }
    F* Flt() const { return static_cast<F*>(Filter()); }

    void FilterSQL(BoSql& sql) const override
    {
        if constexpr (requires { F::Criteria(); })
            F::Criteria().Sql(*Flt(), sql);
    }
    bool FilterMatches(const TBASEObject* object) const override
    {
        if constexpr (requires { F::Criteria(); })
            return F::Criteria().Match(*Flt(), static_cast<const T&>(*object));
        return true;
    }
    void OrderSQL(BoSql& sql) const override
    {
        for (const auto& line : T::Declaration().Order)
            sql.Add(line);
    }
    // The first object of the list that satisfies `pred`; nullptr when none.
    template <class P>
    T* Find(P pred) const
    {
        for (int i = 0; i < GetCount(); ++i)
            if (pred(*GetItem(i)))
                return GetItem(i);
        return nullptr;
    }
};

// A row other than `id` with the column equal to the value.
bool DeclaredValueExists(const QString& table, const QString& column, const QVariant& value, int id,
                         const BoSql& extra = {});
// A column Exists was asked about that its declaration does not flag cfUnique: logged.
void NotUniqueColumn(const QString& table, const QString& column);

// Whether a row other than `id` holds `value` in `column`, a column T declares cfUnique; the
// declaration's UniqueWhere and `extra` narrow the rows compared. A column not flagged answers
// false and logs the mistake.
template <class T>
bool Exists(int id, const QString& column, const QVariant& value, const BoSql& extra = {})
{
    const auto& d = T::Declaration();
    const TColumn<T>* c = d.Find(column);
    if (!c || !(c->Flags & cfUnique)) {
        NotUniqueColumn(d.Table, column);
        return false;
    }
    BoSql where = d.UniqueWhere;
    where.Append(extra);
    return DeclaredValueExists(d.Table, column, value, id, where);
}

// The number of a text, 0 when it is not one.
int IntegerOrZero(const QString& text);

} // namespace bv
