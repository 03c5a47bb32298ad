#pragma once
// The names the terminal-update manager shows for terminal types, and the plain file
// name of its "name {details}" code-file texts.

#include <QString>

namespace bv {

QString TerminalTypeName(int type);
// The text before the first " {"; the whole text without one.
QString StripBraceSuffix(const QString& text);

} // namespace bv
