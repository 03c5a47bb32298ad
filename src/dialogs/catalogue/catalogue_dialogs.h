#pragma once
// The catalogue dialogs (units, suppliers, categories, GL codes, discount types, stock families,
// groups) and the stock wizards in the object-dialog factory, once.

namespace bv {

void RegisterCatalogueDialogs();

} // namespace bv
