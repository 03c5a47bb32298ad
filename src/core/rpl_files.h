#pragma once
// Update text files as the system settings dialog reaches them (service registry; the
// update-files module provides it). The ten switches are, in order: keypads, interface
// files, products, clerks, members, tax, categories, locations, terminals, system.

#include <QByteArray>
#include <QString>
#include <array>

namespace bv {

// The ten switches in the order above.
using TRPLIncludes = std::array<bool, 10>;

class IRPLFiles {
public:
    virtual ~IRPLFiles() = default;
    // Applies the file with the switches that are on and keeps it; false (after the box
    // "Unable to open RPL file") when it cannot be opened.
    virtual bool ImportRPLFile(const QString& path, const std::array<bool, 10>& categories) = 0;
    // Writes the chosen sections (a location id or keypad id other than 0 is written first);
    // asks before replacing an existing file unless `overwrite`. False when it could not be
    // written; true also when the user declined to replace the file.
    virtual bool ExportRPLFile(const QString& fileName, const std::array<bool, 10>& categories, quint16 locationId,
                               quint16 keypadId, bool overwrite) = 0;
};

// The product-notes library (sale intake provides it). The walk gives the PLU id and its
// text, 0 when there is none left or no library.
class IProductNotes {
public:
    virtual ~IProductNotes() = default;
    virtual qint32 FindFirstMethod(QByteArray& text) = 0;
    virtual qint32 FindNextMethod(QByteArray& text) = 0;
    // The PLU's notes; empty when it has none or there is no library.
    virtual QByteArray RetrieveMethod(qint32 plu) = 0;
    // Sets (an empty text clears) the PLU's notes: the library's result, 0 without it.
    virtual qint32 SetMethod(qint32 plu, const QByteArray& text) = 0;
};

} // namespace bv
