#pragma once
// Price levels (tblPriceLevel: the site's numbered price columns, named by their ID) and
// price-level profiles (tblPriceLevelProfile: the named sets that location price periods
// and events point at). Both are deleted physically; what names them keeps the number.

#include "objects/declared.h"

namespace bv {

class TPriceLevel : public TDeclaredObject<TPriceLevel> {
public:
    static const TDeclaration<TPriceLevel>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
};

using TPriceLevelDB = TDeclaredDB<TPriceLevel>;

class TmgrPriceLevel : public TDeclaredManager<TPriceLevel> {
public:
    // The first level whose description is the text, letter case included.
    TPriceLevel* ObjectByCode(const QString& text);
};

class TPriceLevelProfile : public TDeclaredObject<TPriceLevelProfile> {
public:
    static const TDeclaration<TPriceLevelProfile>& Declaration();
    QString DisplayString() const override { return Description; }
    QString Description;
};

using TPriceLevelProfileDB = TDeclaredDB<TPriceLevelProfile>;

class TfltPriceLevelProfile : public TObjectFilter {
public:
    static const TFilterDeclaration<TfltPriceLevelProfile, TPriceLevelProfile>& Criteria();
    void Clear() override
    {
        IDList.clear();
        Description.clear();
    }
    QString IDList;
    QString Description; // exact
};

class TmgrPriceLevelProfile : public TDeclaredManager<TPriceLevelProfile, TfltPriceLevelProfile> {
public:
    TPriceLevelProfile* ObjectByDescription(const QString& text);
};

// Another profile than `id` already has this name.
bool PriceLevelProfileNameExists(int id, const QString& name);

} // namespace bv
