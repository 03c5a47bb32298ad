#include "objects/stock/stock_barcode.h"

#include "framework/bo_filter.h"
#include "framework/bo_object_db.h"
#include "framework/bo_object_gui.h"

namespace bv {

TStockBarcode::TStockBarcode()
{
    SetParts(nullptr, std::make_unique<TBASEObjectGUI>(this));
}

void TStockBarcode::Clear()
{
    TBASEObject::Clear();
    Code.clear();
}

void TStockBarcode::Assign(const TBASEObject* source)
{
    if (auto* o = dynamic_cast<const TStockBarcode*>(source); o && o != this) {
        if (!Stock)
            Stock = o->Stock;
        Code = o->Code;
    }
    TBASEObject::Assign(source);
}

TmgrStockBarcode::TmgrStockBarcode()
{
    SetParts(nullptr, std::make_unique<TBASEObjectGUI>(this), nullptr);
}

TStockBarcode* TmgrStockBarcode::Add()
{
    auto* b = static_cast<TStockBarcode*>(TBASEObjectManager::Add());
    b->Stock = Stock;
    return b;
}

TStockBarcode* TmgrStockBarcode::ObjectByCode(const QString& text) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->Code == text)
            return GetItem(i);
    return nullptr;
}

int TmgrStockBarcode::IndexByObject(const TStockBarcode* barcode) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i) == barcode)
            return i;
    return -1;
}

QStringList TmgrStockBarcode::Codes() const
{
    QStringList codes;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->IsNotRemoved())
            codes << GetItem(i)->Code;
    return codes;
}

QString TmgrStockBarcode::GetAsString() const
{
    // A removed last entry leaves no separator behind.
    return Codes().join(QLatin1Char(';'));
}

void TmgrStockBarcode::SetAsString(const QString& text)
{
    Clear();
    QString rest = text;
    while (!rest.isEmpty()) {
        const qsizetype at = rest.indexOf(QLatin1Char(';'));
        Add()->Code = at < 0 ? rest : rest.left(at);
        rest = at < 0 ? QString() : rest.mid(at + 1);
    }
}

QStringList TmgrStockBarcode::GetAsStrings() const
{
    QStringList codes;
    for (int i = 0; i < GetCount(); ++i)
        codes << GetItem(i)->Code;
    return codes;
}

void TmgrStockBarcode::SetAsStrings(const QStringList& lines)
{
    Clear();
    for (const QString& line : lines)
        Add()->Code = line;
}

} // namespace bv
