#pragma once
// The drop file: "<stem>.rpl" in the program folder, read line by line with every import
// category on, then removed. Data lines go to DispatchRPLRecord with the file's state.

#include "updatefiles/rpl_dispatch.h"

#include <cstdio>

namespace bv {

// Reads every line of `file` into `state`; at the end flags the terminals the file asks
// for, puts deleted categories' products in category 0 and rewrites the changed tables.
void ReadRPLLines(std::FILE* file, TRPLFileState& state);

// Applies and removes the drop file when there is one. False when there was none.
bool PollRPLDropFile();

} // namespace bv
