#include "objects/venue/system_option.h"

#include "framework/bo_sql.h"

namespace bv {

const TDeclaration<TSystemOption>& TSystemOption::Declaration()
{
    static const auto d = [] {
        TDeclaration<TSystemOption> d("tblSystemOption");
        d.Reference = true;
        d.Text("Value", &TSystemOption::Value).Text("Description", &TSystemOption::Description);
        return d;
    }();
    return d;
}

TSystemOption* TmgrSystemOption::ObjectByCode(const QString& code)
{
    Load();
    return Find([&](const TSystemOption& o) { return o.Description.trimmed() == code; });
}

QString TmgrSystemOption::GetValueByCode(const QString& code)
{
    TSystemOption* o = ObjectByCode(code);
    return o ? o->Value : QString();
}

void TmgrSystemOption::SetValueByCode(const QString& code, const QString& value)
{
    if (TSystemOption* o = ObjectByCode(code)) {
        o->Value = value;
        o->SetChanged();
    }
}

QString SystemOptionValueByID(int number)
{
    TSystemOption option;
    option.ID = number;
    option.Load();
    return option.DB()->IsLoaded() ? option.Value : QString();
}

bool SetSystemOptionValueByID(int number, const QString& value)
{
    TSystemOption option;
    option.ID = number;
    option.Load();
    if (!option.DB()->IsLoaded())
        return false;
    option.Value = value;
    option.SetChanged();
    option.Save();
    option.DB()->SetDirty();
    return true;
}

QString SystemOptionTextValueByCode(const QString& code)
{
    const QVariant v = BoScalar(QStringLiteral("SystemOptionTextValueByCode"),
                                BoSql{QStringLiteral("select [Value] as value from tblSystemOptionText where "),
                                      QStringLiteral("Description = ?")}
                                    .Bind(code),
                                QStringLiteral("value"));
    return v.isValid() ? v.toString() : QString();
}

bool SetSystemOptionTextValueByCode(const QString& code, const QString& value)
{
    // Every row with the code is updated; a code with no row gets one.
    auto update = BoRun(QStringLiteral("SetSystemOptionTextValueByCode"),
                        BoSql{QStringLiteral("update tblSystemOptionText SET "),
                              QStringLiteral("[Value] = ? where Description = ?")}
                            .Bind(value)
                            .Bind(code));
    if (!update || !update->IsSuccessful())
        return false;
    if (update->GetRowsAffected() > 0)
        return true;
    auto insert = BoRun(QStringLiteral("SetSystemOptionTextValueByCode"),
                        BoSql{QStringLiteral("insert into tblSystemOptionText (Description , [Value]) "),
                              QStringLiteral("VALUES( ? , ? )")}
                            .Bind(code)
                            .Bind(value));
    return insert && insert->IsSuccessful() && insert->GetRowsAffected() == 1;
}

} // namespace bv
