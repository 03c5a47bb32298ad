#pragma once
// The declared shape of a query row: its table, alias and field prefix, and what it reads —
// columns of its own or of a joined table, expressions, embedded parts, child lists — each
// named once with the member it fills, the field-set member it waits for and its cleared value.
// The mapper's select lines and joins, and the row's load, clear, copy and the field sets it
// hands to its parts and lists all come from that one declaration.

#include "objects/support/query_classes.h"

#include <functional>
#include <optional>
#include <vector>

namespace bv {

// A member inside a member, for a column read into a part held by value:
// Of(&QStock::Category, &QCategory::ID).
template <class A, class B>
auto Of(A outer, B inner)
{
    return [outer, inner](auto& o) -> auto& { return std::invoke(inner, std::invoke(outer, o)); };
}

// What one entry of a declaration does; any part may be missing.
template <class T>
struct QDeclaredEntry {
    std::optional<QField> When; // lines and read only when the field set holds it
    std::function<void(const QFieldSet&, QStringList&, const QString& t, const QString& f)> Lines;
    std::function<void(T&, const TBASEQuery&, const QReader&)> Read;
    std::function<void(T&)> Clear;
    std::function<void(T&, const T&)> Copy;
    std::function<void(T&, const QFieldSet&)> Hand; // the field set given to a part or list, always
};

// A field set with one member taken out or put in, for a part that reads more or less.
inline std::function<QFieldSet(QFieldSet)> Without(QField field)
{
    return [field](QFieldSet set) { set.Exclude(field); return set; };
}
inline std::function<QFieldSet(QFieldSet)> With(QField field)
{
    return [field](QFieldSet set) { set.Include(field); return set; };
}

template <class T>
class QDeclaration {
public:
    // An empty alias: the table goes by its field prefix.
    QDeclaration(QString table, QString alias, QString fieldPrefix)
        : Table(std::move(table)), Alias(std::move(alias)), FieldPrefix(std::move(fieldPrefix))
    {
    }

    QString Table, Alias, FieldPrefix;

    // What follows is read only when the field set holds `field` (nullopt: always).
    QDeclaration& When(std::optional<QField> field)
    {
        when_ = field;
        return *this;
    }
    // The columns that follow come from the joined table `alias` (empty: the row's own table).
    QDeclaration& From(QString alias)
    {
        from_ = std::move(alias);
        return *this;
    }
    std::optional<QField> Gate() const { return when_; }

    QDeclaration& Add(QDeclaredEntry<T> entry)
    {
        entries_.push_back(std::move(entry));
        return *this;
    }
    // A complete "left outer join ..." line, under the current gate.
    QDeclaration& Join(const QString& line)
    {
        joins_.push_back({when_, line});
        return *this;
    }

    // One column into `member`, read from its field by `read`, cleared to `cleared`.
    template <class V, class A, class R>
    QDeclaration& Value(const QString& column, A member, R read, V cleared = V{})
    {
        const QString from = from_;
        return Add({when_, ColumnLines(from, {column}),
                    [=](T& o, const TBASEQuery& q, const QReader& row) {
                        std::invoke(member, o) = read(from.isEmpty() ? row.Field(column) : QReader(q, from).Field(column));
                    },
                    [=](T& o) { std::invoke(member, o) = cleared; }, CopyOf(member), nullptr});
    }
    template <class A>
    QDeclaration& Integer(const QString& column, A member, int cleared = 0)
    {
        return Value<int>(column, member, [](const TBASEField& f) { return f.AsInteger(); }, cleared);
    }
    template <class A>
    QDeclaration& Real(const QString& column, A member)
    {
        return Value<double>(column, member, [](const TBASEField& f) { return f.AsFloat(); });
    }
    template <class A>
    QDeclaration& Text(const QString& column, A member, const QString& cleared = {})
    {
        return Value<QString>(column, member, [](const TBASEField& f) { return f.AsString(); }, cleared);
    }
    template <class A>
    QDeclaration& Boolean(const QString& column, A member, bool cleared = false)
    {
        return Value<bool>(column, member, [](const TBASEField& f) { return f.AsBoolean(); }, cleared);
    }
    template <class A>
    QDeclaration& DateTime(const QString& column, A member)
    {
        return Value<QDateTime>(column, member, [](const TBASEField& f) { return f.AsDateTime(); });
    }
    // A date cleared to the current time.
    template <class A>
    QDeclaration& DateTimeNow(const QString& column, A member)
    {
        DateTime(column, member);
        entries_.back().Clear = [member](T& o) { std::invoke(member, o) = QDateTime::currentDateTime(); };
        return *this;
    }
    // A one-letter enumeration: the member whose letter matches, the first one when none does.
    template <class E, class A>
    QDeclaration& Letter(const QString& column, A member, const QString& letters, E cleared)
    {
        return Value<E>(column, member, [letters](const TBASEField& f) { return E(QLetterToEnum(f.AsString(), letters)); }, cleared);
    }

    // Several columns of the row's own table (or of the current join) read into one member.
    QDeclaration& Columns(const QStringList& columns, std::function<void(T&, const QReader&)> read, std::function<void(T&)> clear,
                          std::function<void(T&, const T&)> copy)
    {
        const QString from = from_;
        return Add({when_, ColumnLines(from, columns),
                    [=](T& o, const TBASEQuery& q, const QReader& row) { read(o, from.isEmpty() ? row : QReader(q, from)); }, clear,
                    copy, nullptr});
    }

    // An expression over the row's table (`t` its alias: a sub-select, a function), read back
    // as <field prefix>_<name>.
    template <class V, class A, class R>
    QDeclaration& Expression(const QString& name, std::function<QString(const QString& t)> sql, A member, R read, V cleared = V{})
    {
        return Add({when_,
                    [=](const QFieldSet&, QStringList& lines, const QString& t, const QString& f) {
                        lines << QExpressionLine(sql(t), f, name);
                    },
                    [=](T& o, const TBASEQuery&, const QReader& row) { std::invoke(member, o) = read(row.Field(name)); },
                    [=](T& o) { std::invoke(member, o) = cleared; }, CopyOf(member), nullptr});
    }

    // A declared row of class P embedded under the join alias `alias`, reading with the field
    // set `adjust` makes of this row's.
    template <class P>
    QDeclaration& Part(const QString& alias, P T::*member, std::function<QFieldSet(QFieldSet)> adjust = nullptr)
    {
        auto set = [adjust](const QFieldSet& s) { return adjust ? adjust(s) : s; };
        return Add({when_,
                    [=](const QFieldSet& s, QStringList& lines, const QString&, const QString&) {
                        P::Declaration().Select(set(s), lines, alias, alias);
                    },
                    [=](T& o, const TBASEQuery& q, const QReader&) { (o.*member).LoadObject(q, alias); },
                    [member](T& o) { (o.*member).Clear(); }, [member](T& o, const T& s) { (o.*member).Assign(&(s.*member)); },
                    [=](T& o, const QFieldSet& s) { (o.*member).InitializeSet(set(s)); }});
    }

    // A small struct held by value (key and description of a joined row) with its own
    // `Columns(lines, alias)` and `Load(query, alias)`. `selected` false: no columns of its own,
    // read only where an enclosing query selects them.
    template <class S>
    QDeclaration& Held(const QString& alias, S T::*member, bool selected = true)
    {
        std::function<void(const QFieldSet&, QStringList&, const QString&, const QString&)> lines;
        if (selected)
            lines = [alias](const QFieldSet&, QStringList& l, const QString&, const QString&) { S::Columns(l, alias); };
        return Add({when_, lines,
                    [=](T& o, const TBASEQuery& q, const QReader&) {
                        if (selected || q.HasField(alias + QStringLiteral("_ID")))
                            (o.*member).Load(q, alias);
                    },
                    [member](T& o) { o.*member = S{}; }, CopyOf(member), nullptr});
    }

    // A child list loaded with this row's key in its filter's `key`; it reads with this row's
    // field set, or with `fixed`. Lists are neither cleared nor copied with the row.
    template <class L, class K>
    QDeclaration& Children(L T::*list, K key, std::optional<QFieldSet> fixed = std::nullopt)
    {
        return Add({when_, nullptr,
                    [=](T& o, const TBASEQuery&, const QReader&) {
                        L& l = o.*list;
                        l.GetFilter()->*key = o.ID;
                        l.Load();
                    },
                    nullptr, nullptr, [=](T& o, const QFieldSet& s) { (o.*list).InitializeSet(fixed ? *fixed : s); }});
    }

    // A member copied with the row and nothing else (a reference to an owner).
    template <class A>
    QDeclaration& Keep(A member)
    {
        return Add({std::nullopt, nullptr, nullptr, nullptr, CopyOf(member), nullptr});
    }

    // ---- What the mapper and the row take from it.

    // The key line, then the columns.
    void Select(const QFieldSet& set, QStringList& lines, const QString& t, const QString& f) const
    {
        lines << QColumnLine(t, QStringLiteral("ID"), f);
        ColumnLinesOf(set, lines, t, f);
    }
    void ColumnLinesOf(const QFieldSet& set, QStringList& lines, const QString& t, const QString& f) const
    {
        for (const auto& e : entries_)
            if (e.Lines && Holds(set, e.When))
                e.Lines(set, lines, t, f);
    }
    void JoinLinesOf(const QFieldSet& set, QStringList& lines) const
    {
        for (const auto& [when, line] : joins_)
            if (Holds(set, when))
                lines << line;
    }
    void Load(T& o, const QFieldSet& set, const TBASEQuery& q, const QReader& row) const
    {
        for (const auto& e : entries_)
            if (e.Read && Holds(set, e.When))
                e.Read(o, q, row);
    }
    void ClearAll(T& o) const
    {
        for (const auto& e : entries_)
            if (e.Clear)
                e.Clear(o);
    }
    void CopyAll(T& o, const T& s) const
    {
        for (const auto& e : entries_)
            if (e.Copy)
                e.Copy(o, s);
    }
    void HandSet(T& o, const QFieldSet& set) const
    {
        for (const auto& e : entries_)
            if (e.Hand)
                e.Hand(o, set);
    }

private:
    static bool Holds(const QFieldSet& set, const std::optional<QField>& when) { return !when || set.Contains(*when); }
    static std::function<void(const QFieldSet&, QStringList&, const QString&, const QString&)> ColumnLines(const QString& from,
                                                                                                          const QStringList& columns)
    {
        return [from, columns](const QFieldSet&, QStringList& lines, const QString& t, const QString& f) {
            for (const auto& c : columns)
                lines << (from.isEmpty() ? QColumnLine(t, c, f) : QColumnLine(from, c, from));
        };
    }
    template <class A>
    static std::function<void(T&, const T&)> CopyOf(A member)
    {
        return [member](T& o, const T& s) { std::invoke(member, o) = std::invoke(member, s); };
    }

    std::optional<QField> when_;
    QString from_;
    std::vector<QDeclaredEntry<T>> entries_;
    std::vector<std::pair<std::optional<QField>, QString>> joins_;
};

// The mapper of a declared row: table, alias and prefix, columns and joins from the declaration.
template <class T>
class QDeclaredDB : public QRowDB {
public:
    QDeclaredDB() : QRowDB(T::Declaration().Table, T::Declaration().Alias, T::Declaration().FieldPrefix) {}

protected:
    void Columns(QStringList& lines, const QString& t, const QString& f) const override
    {
        T::Declaration().ColumnLinesOf(Set, lines, t, f);
    }
    void Joins(QStringList& lines, bool includeJoins) const override
    {
        if (includeJoins)
            T::Declaration().JoinLinesOf(Set, lines);
    }
};

// Base of a declared row T with the filter F: load, clear, copy and the field sets of its parts
// and lists by declaration.
template <class T, class F = QBASEObjectFilter>
class QDeclaredRow : public QRow {
public:
    using FilterType = F;
    QDeclaredRow() : QRow(std::make_unique<QDeclaredDB<T>>(), QMakeFilter<F>()) {}

    void Clear() override
    {
        QRow::Clear();
        T::Declaration().ClearAll(Self());
    }
    void Assign(const QBASEObject* source) override
    {
        auto s = dynamic_cast<const T*>(source);
        if (!s || s == this)
            return;
        QRow::Assign(source);
        T::Declaration().CopyAll(Self(), *s);
    }
    void InitializeSet(const QFieldSet& set) override
    {
        QRow::InitializeSet(set);
        T::Declaration().HandSet(Self(), set);
    }

protected:
    void LoadFields(const TBASEQuery& query, const QReader& row) override
    {
        T::Declaration().Load(Self(), GetDB()->Set, query, row);
    }
    T& Self() { return static_cast<T&>(*this); }
};

// The list of a declared row.
template <class T>
using QDeclaredRows = QRows<T, QDeclaredDB<T>, typename T::FilterType>;

} // namespace bv
