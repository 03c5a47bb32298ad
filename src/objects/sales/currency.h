#pragma once
// Currencies (tblCurrency) and the placement patterns of their symbols (tblCurrencyFormat):
// how amounts of a country's money are shown.

#include "objects/declared.h"

namespace bv {

class TCurrencyFormat : public TDeclaredObject<TCurrencyFormat> {
public:
    static const TDeclaration<TCurrencyFormat>& Declaration();
    QString DisplayString() const override { return Format; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    QString Format;      // "#1.1", "# 1.1", "1.1#" or "1.1 #"
    QString Description; // the name the existence check compares
    QString Code;        // not a column
};
using TCurrencyFormatDB = TDeclaredDB<TCurrencyFormat>;

class TmgrCurrencyFormat : public TDeclaredManager<TCurrencyFormat> {
public:
    TCurrencyFormat* ObjectByCode(const QString& code);
};

class TCurrency : public TDeclaredObject<TCurrency> {
public:
    static const TDeclaration<TCurrency>& Declaration();
    QString DisplayString() const override { return Name; }
    void Clear() override;
    void Assign(const TBASEObject* source) override;

    // The amount with `places` decimals (DecimalPlaces when negative).
    QString DisplayAmount(double amount, int places) const;
    // The text with Symbol placed as the format says; any other pattern leaves it unchanged.
    QString FormatAmountString(const QString& text) const;
    QString FormatAmount(double amount, int places) const { return FormatAmountString(DisplayAmount(amount, places)); }

    int LogicalID = 0;
    QString Name;
    QString Symbol;
    std::unique_ptr<TCurrencyFormat> Format = std::make_unique<TCurrencyFormat>();
    QString InternationalSymbol;
    std::unique_ptr<TCurrencyFormat> InternationalFormat = std::make_unique<TCurrencyFormat>();
    int DecimalPlaces = 2;
    QString Code; // not a column
};
using TCurrencyDB = TDeclaredDB<TCurrency>;

class TmgrCurrency : public TDeclaredManager<TCurrency> {
public:
    TCurrency* ObjectByCode(const QString& code);
};

bool CurrencyNameExists(int id, const QString& name);
bool CurrencyLogicalIDExists(int id, int logicalID);
bool CurrencyFormatNameExists(int id, const QString& text);

} // namespace bv
