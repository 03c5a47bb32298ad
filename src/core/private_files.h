#pragma once
// Data files readable by their owner only (the tables that hold passwords): a master table
// whose file is marked here writes it, and its redo, with owner-only permissions.

#include <QString>

class QFileDevice;

namespace bv {

// Marks the file private and narrows it when it is there already.
void MarkPrivateFile(const QString& path);
bool IsPrivateFile(const QString& path);
// For an open file about to hold the data of `path`: owner-only when `path` is private.
// False (logged) when the permissions could not be set.
bool NarrowIfPrivate(QFileDevice& file, const QString& path);

} // namespace bv
