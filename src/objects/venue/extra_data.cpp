#include "objects/venue/extra_data.h"

namespace bv {

const TDeclaration<TExtraData>& TExtraData::Declaration()
{
    static const auto d = [] {
        using X = TExtraData;
        TDeclaration<X> d("tblExtraData");
        d.Reference = true;
        d.Integer("LogicalID", &X::LogicalID, cfKey)
            .Text("Description", &X::Description)
            .Integer("ExtraDataTypeID", &X::ExtraDataTypeID);
        return d;
    }();
    return d;
}

const TFilterDeclaration<TfltExtraData, TExtraData>& TfltExtraData::Criteria()
{
    static const auto d = [] {
        TFilterDeclaration<TfltExtraData, TExtraData> d;
        d.Equal("ExtraDataTypeID", &TfltExtraData::ExtraDataTypeID, [](const TExtraData& x) { return x.ExtraDataTypeID; });
        return d;
    }();
    return d;
}

TExtraData* TmgrExtraData::ObjectByDescription(const QString& text)
{
    Load();
    return Find([&](const TExtraData& x) { return x.Description == text; });
}

TExtraData* TmgrExtraData::ObjectByLogicalID(int logicalID)
{
    Load();
    return Find([&](const TExtraData& x) { return x.LogicalID == logicalID; });
}

} // namespace bv
