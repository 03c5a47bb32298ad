#pragma once
// The back-office dialogs' module: enters the dialogs into the object-dialog factory of the
// program. An interface module, so the program itself (src/app) hands it to the program list.
// The location module library (Morlaith.so) makes its window with the same dialogs.

#include "platform/service_registry.h"

#include <memory>

namespace bv {

std::unique_ptr<TModule> DialogsModule();

} // namespace bv
