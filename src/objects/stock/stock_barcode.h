#pragma once
// A stock item's barcodes. They have no table: the item keeps them as one text in its
// Barcode column, the codes separated by ";", and this list turns that text into barcode
// objects (to add, remove and look up) and back.

#include "framework/bo_manager.h"
#include "framework/bo_object.h"

#include <QStringList>

namespace bv {

class TStock;

class TStockBarcode : public TBASEObject {
public:
    TStockBarcode();
    std::unique_ptr<TBASEObject> Create() const override { return std::make_unique<TStockBarcode>(); }
    void Clear() override;
    void Assign(const TBASEObject* source) override;
    QString DisplayString() const override { return Code; }
    TStock* Stock = nullptr; // not owned
    QString Code;
};

class TmgrStockBarcode : public TBASEObjectManager {
public:
    TmgrStockBarcode();
    std::unique_ptr<TBASEObject> CreateObject() const override { return std::make_unique<TStockBarcode>(); }
    TStockBarcode* Add();
    TStockBarcode* GetItem(int i) const { return static_cast<TStockBarcode*>(TBASEObjectManager::GetItem(i)); }
    // Exact and case-sensitive, in the list as it stands (there is nothing to load).
    TStockBarcode* ObjectByCode(const QString& text) const;
    int IndexByObject(const TStockBarcode* barcode) const;
    // The codes not removed, joined by ";" (none after the last).
    QString GetAsString() const;
    // One barcode per text before each ";"; two in a row give an empty code, a trailing one none.
    void SetAsString(const QString& text);
    // Every code, removed ones included.
    QStringList GetAsStrings() const;
    void SetAsStrings(const QStringList& lines);
    // The codes not removed.
    QStringList Codes() const;
    TStock* Stock = nullptr; // the owning item
};

} // namespace bv
