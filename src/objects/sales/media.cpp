#include "objects/sales/media.h"

#include "core/till_update_kinds.h"
#include "objects/venue/till_update.h"

namespace bv {

namespace {

// "low and high" as two numbers; nothing when the text is not of that form.
std::optional<std::pair<int, int>> ParseRange(const QString& text)
{
    const QStringList parts = text.split(QStringLiteral("and"), Qt::SkipEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 2)
        return std::nullopt;
    bool okLow = false, okHigh = false;
    const int low = parts[0].trimmed().toInt(&okLow), high = parts[1].trimmed().toInt(&okHigh);
    if (!okLow || !okHigh)
        return std::nullopt;
    return std::make_pair(low, high);
}

} // namespace

const TDeclaration<TMedia>& TMedia::Declaration()
{
    static const auto d = [] {
        using M = TMedia;
        TDeclaration<M> d("tblMedia");
        d.Reference = true;
        d.KeyMode = itIncrementMax;
        d.LogicalDelete = true;
        d.AuditKind = TDeleteKind::IsDeleted;
        // By number only the media in use; by ID (the base load) deleted ones too.
        d.KeyWhere = [](const M& m, BoSql& sql) {
            if (m.LogicalID != 0)
                sql.Add(QStringLiteral("  (LogicalID = ?)"), m.LogicalID).Add(QStringLiteral("  COALESCE(IsDeleted, 'N') = 'N'"));
        };
        d.Integer("LogicalID", &M::LogicalID, cfUnique)
            .Text("Description", &M::Description, cfUnique)
            .Enum<TMediaCashType, QString>(
                "CashTypeID", &M::CashType, [](TMediaCashType t) { return QString::number(int(t)); },
                [](const TBASEField& f) {
                    const int n = IntegerOrZero(f.AsString());
                    return n >= 1 && n <= 5 ? TMediaCashType(n) : mcNone;
                },
                mcNone)
            .Boolean("IsDeleted", &M::IsDeleted)
            .Integer("Option1ExtraDataID", &M::Option1ExtraDataID)
            .Integer("Option2ExtraDataID", &M::Option2ExtraDataID)
            .Boolean("IsCreditCard", &M::IsCreditCard)
            .Boolean("IsIncludedInCashCount", &M::IsIncludedInCashCount)
            .Boolean("IsCoupon", &M::IsCoupon);
        return d;
    }();
    return d;
}

void TMedia::Clear()
{
    TDeclaredObject::Clear();
    Code.clear();
    TillUpdate = false;
}

void TMedia::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TMedia*>(source))
        Code = o->Code;
    TDeclaredObject::Assign(source);
}

bool TMedia::Save()
{
    const bool saved = TDeclaredObject::Save();
    if (TillUpdate)
        PostTillUpdate(TillUpdateKind::System, 0, {});
    TillUpdate = false;
    return saved;
}

bool TMedia::GenerateLogicalID()
{
    const int unused = DB()->GetIntegerFieldUnused(QStringLiteral("LogicalID"), 1, 65535, {});
    if (unused <= 0)
        return false;
    LogicalID = unused;
    return true;
}

bool MediaLogicalSystemRange(int n)
{
    return n == 0 || n == 1 || n == 3 || n == 99 || n == 100 || n == MediaChange || (n > 50000 && n != 61453);
}

bool MediaIncludedInTotalPrice(int n)
{
    return n != 39318 && n != 65535 && !(n >= MediaInclusiveTaxFirst && n <= MediaTaxLast);
}

bool TMedia::LogicalSystemRange() const { return MediaLogicalSystemRange(LogicalID); }
bool TMedia::IncludedInTotalPrice() const { return MediaIncludedInTotalPrice(LogicalID); }

bool TMedia::IsCreditCardOnTill() const
{
    return (Description.size() >= 16 && Description.at(15) == QLatin1Char('#')) || Option2ExtraDataID == 6;
}

void TMedia::SetCashTypeAsInteger(int n) { CashType = n >= 1 && n <= 5 ? TMediaCashType(n) : mcNone; }

const TFilterDeclaration<TfltMedia, TMedia>& TfltMedia::Criteria()
{
    static const auto d = [] {
        using F = TfltMedia;
        TFilterDeclaration<F, TMedia> d;
        d.IDList("ID", &F::IDList, [](const TMedia& m) { return m.ID; })
            // A list with no number leaves nothing out.
            .Add({[](const F& f) { return !ParseIDList(f.ExclusionList).isEmpty(); },
                  [](const F& f, BoSql& s) {
                      const QList<int> ids = ParseIDList(f.ExclusionList);
                      BoSql line{QStringLiteral("  ( LogicalID not in ( ") + BoMarks(int(ids.size())) + QStringLiteral(" ) )")};
                      for (int id : ids)
                          line.Bind(id);
                      s.Append(line);
                  },
                  [](const F& f, const TMedia& m) { return !IDInIDList(m.LogicalID, f.ExclusionList); }})
            // A range that does not read as two numbers leaves nothing out.
            .Add({[](const F& f) { return ParseRange(f.ExclusionRange).has_value(); },
                  [](const F& f, BoSql& s) {
                      const auto r = *ParseRange(f.ExclusionRange);
                      s.Add(QStringLiteral("  not ( LogicalID between ? and ? )"), r.first).Bind(r.second);
                  },
                  [](const F& f, const TMedia& m) {
                      const auto r = *ParseRange(f.ExclusionRange);
                      return m.LogicalID < r.first || m.LogicalID > r.second;
                  }});
        return d;
    }();
    return d;
}

void TfltMedia::Clear()
{
    IDList.clear();
    ExclusionList.clear();
    ExclusionRange.clear();
}

TMedia* TmgrMedia::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TMedia& m) { return m.Code == code; });
}

TMedia* TmgrMedia::ObjectByDescription(const QString& description)
{
    Load();
    return Find([&](const TMedia& m) { return m.Description == description; });
}

TMedia* TmgrMedia::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TMedia& m) { return m.LogicalID == logicalID; });
}

TMedia* TmgrMedia::ObjectByCashType(TMediaCashType type)
{
    Load();
    return Find([&](const TMedia& m) { return m.CashType == type; });
}

bool MediaNameExists(int id, const QString& name) { return Exists<TMedia>(id, QStringLiteral("Description"), name); }

bool MediaLogicalIDExists(int id, int logicalID) { return Exists<TMedia>(id, QStringLiteral("LogicalID"), logicalID); }

QString MediaDescriptionByLogicalID(int logicalID)
{
    TmgrMedia list;
    TMedia* m = list.ObjectByLogicalID(logicalID);
    return m ? m->Description : QString();
}

} // namespace bv
