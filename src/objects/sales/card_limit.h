#pragma once
// Card type limits (tblCreditcardTypeLimit): per card type, as the card-approval program names
// it, the amount accepted without further approval, site-wide (location 0) or per location.
// Card configurations (tblCreditCardConfig): card-processing set-ups; system option 92 names
// the default one. Locations are held by their IDs.

#include "objects/declared.h"

namespace bv {

class TCreditcardTypeLimit : public TDeclaredObject<TCreditcardTypeLimit> {
public:
    static const TDeclaration<TCreditcardTypeLimit>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
    QString ProtobaseDescription;
    double Limit = 0; // currency units; the card handling compares Limit × 100 cents
    bool DisplayWarning = false;
    int LocationID = 0; // 0: every location
};
using TCreditcardTypeLimitDB = TDeclaredDB<TCreditcardTypeLimit>;

class TfltCreditcardTypeLimit : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltCreditcardTypeLimit, TCreditcardTypeLimit>& Criteria();
    void Clear() override;
    QString IDList;
    int OrganizationID = 0; // the site-wide rows and those of the organisation's locations
};

class TmgrCreditcardTypeLimit : public TDeclaredManager<TCreditcardTypeLimit, TfltCreditcardTypeLimit> {
public:
    // The site-wide row of the card type; nullptr when none.
    TCreditcardTypeLimit* ObjectByDescription(const QString& name);
    // The location's row of the card type, else the site-wide one.
    TCreditcardTypeLimit* ObjectByDescriptionLocation(const QString& name, int locationID);
};

class TCreditCardConfig : public TDeclaredObject<TCreditCardConfig> {
public:
    static const TDeclaration<TCreditCardConfig>& Declaration();
    QString DisplayString() const override { return Description; }
    void Clear() override;
    // Clears, then loads the configuration system option 92 names (when it names one).
    void LoadAsDefault();
    int Code = -1;
    QString Description;
    QString Mask = QStringLiteral("____****____****");
    QString Path;
    QString Directory;
    int ItemCode = 1;
    QString ItemText = QStringLiteral("SALE");
    bool IsDefault = false;
    int TerminalID = 0;
};
using TCreditCardConfigDB = TDeclaredDB<TCreditCardConfig>;

class TfltCreditCardConfig : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltCreditCardConfig, TCreditCardConfig>& Criteria();
    void Clear() override;
    QString IDList;
    QString DescriptionLike;
};

class TmgrCreditCardConfig : public TDeclaredManager<TCreditCardConfig, TfltCreditCardConfig> {
public:
    TCreditCardConfig* ObjectByDescription(const QString& description);
};

bool CreditCardConfigNameExists(int id, const QString& name);
bool CreditCardConfigIDExists(int id, int otherID);

} // namespace bv
