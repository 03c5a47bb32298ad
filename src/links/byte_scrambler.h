#pragma once
// The program's own byte scrambler and its inverse, used by the Ethernet terminal link
// (per-connection key) and by the discovery reply (a fixed key from settings). It hides
// bytes from a casual look on the wire; it is not encryption.

#include <QtGlobal>
#include <cstddef>

namespace bv {

// Both run in place. The same key and constants undo what the other did.
void ScrambleBuffer(void* buffer, std::size_t length, quint16 key, quint16 c1, quint16 c2);
void UnscrambleBuffer(void* buffer, std::size_t length, quint16 key, quint16 c1, quint16 c2);

} // namespace bv
