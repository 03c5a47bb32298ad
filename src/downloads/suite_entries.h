#pragma once
// Database mode: the product entries that are not products. A suite-catering location's tills
// show its stock families, suites, guest lists and customers as products, and a site of type 1
// its wastage codes: each an entry with a number of its own block and a record of its own.

#include "downloads/product_download.h"

#include <QHash>
#include <QString>

namespace bv {

// `LoadPLUListFrom`: the table's products from `lowest` up (19499 with a leading '_' as its own
// entry when `underscore`; the separator 19794 as its own entry unless `separatorListed`).
void LoadPLUListFrom(TPLUList& list, const TProductTables& tables, int lowest, bool underscore, bool separatorListed);
// `AddSpecialPLUEntries`: category default items, the saleable items of the organisation's
// stock families (options 72 and 71), suites with their guest lists, customers and the two
// fixed entries; sorted. A failed load keeps what was added and leaves the list unsorted.
void AddSpecialPLUEntries(TPLUList& list, const TProductTables* tables, const QHash<int, QString>& options);
// `AddWastageCodeEntries`: one entry per wastage code, in list order; false when they do not load.
bool AddWastageCodeEntries(TPLUList& list);

// The list of a suite-catering location: the system products (19497 up) and the special entries.
std::shared_ptr<const TPLUList> SpecialPLUList(const TProductTables& tables, const QHash<int, QString>& options,
                                               bool separatorListed);

} // namespace bv
