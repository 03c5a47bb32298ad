#pragma once
// The database's procedures of stock items, registered once at start-up.

namespace bv {
void RegisterStockProcedures();
}
