#pragma once
// Outside libraries the card paths bind by name (the stored-value library, the loyalty
// module). They are taken only from the program folder, and only when the file is not
// writable by group or others: a library anyone may replace would run their code.

#include <QString>

namespace bv {

// The function of `library` ("X.dll": the file X.so in the program folder), or null. A file
// that is missing or refused, or a missing function, logs "Unable to load function <function>
// from DLL <library>"; a refused file is also journaled with the reason.
void* BindOutsideFunction(const QString& function, const QString& library);

} // namespace bv
