#include "objects/venue/session.h"

#include "objects/venue/occasion_type.h"

namespace bv {

const TDeclaration<TSession>& TSession::Declaration()
{
    static const auto d = [] {
        TDeclaration<TSession> d("tblSession");
        d.Reference = true;
        d.Integer("LogicalID", &TSession::LogicalID)
            .Text("Description", &TSession::Description)
            .DateTime("StartTime", &TSession::StartTime)
            .DateTime("EndTime", &TSession::EndTime);
        return d;
    }();
    return d;
}

QString TSession::DisplayString() const
{
    return Description + QLatin1Char(' ') + StartTime.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ")
        + EndTime.toString(QStringLiteral("hh:mm"));
}

bool TSession::Save()
{
    const bool unchanged = DB()->IsLoaded();
    const bool saved = TDeclaredObject::Save();
    if (!unchanged)
        SetTerminalUpdate(0, 40, 0, 0);
    return saved;
}

const TFilterDeclaration<TfltSession, TSession>& TfltSession::Criteria()
{
    static const auto d = [] {
        using F = TfltSession;
        TFilterDeclaration<F, TSession> d;
        // Database loads keep only the sessions that span the time, as cached ones do.
        d.Add({[](const F& f) { return f.AtTime.isValid(); },
               [](const F& f, BoSql& s) { s.Add(QStringLiteral("  ( StartTime <= ? and EndTime >= ? )")).Bind(f.AtTime).Bind(f.AtTime); },
               [](const F& f, const TSession& s) { return f.MatchTimeFrom(s) && f.MatchTimeTo(s); }});
        return d;
    }();
    return d;
}

TSession* TmgrSession::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TSession& s) { return s.LogicalID == logicalID; });
}

void TmgrSession::SortByDisplayString()
{
    Sort([](const TBASEObject* a, const TBASEObject* b) {
        const QDateTime x = static_cast<const TSession*>(a)->StartTime, y = static_cast<const TSession*>(b)->StartTime;
        return x < y ? -1 : (y < x ? 1 : 0);
    });
}

} // namespace bv
