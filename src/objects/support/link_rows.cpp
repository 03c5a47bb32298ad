#include "objects/support/link_rows.h"

namespace bv {

const TDeclaration<TExpenseExpense>& TExpenseExpense::Declaration()
{
    static const auto d = [] {
        TDeclaration<TExpenseExpense> d("tblExpenseExpense");
        DeclareOwnerColumn(d);
        d.Integer("ChildExpenseID", &TExpenseExpense::ChildExpenseID);
        return d;
    }();
    return d;
}

} // namespace bv
