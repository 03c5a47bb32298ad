#pragma once
// The venue dialogs of this folder in the object-dialog factory.

namespace bv {

void RegisterVenueDialogs();

} // namespace bv
