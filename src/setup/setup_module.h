#pragma once
// The setup dialogs' module: registers "TfrmCommunications" (Edit > Communications) with the
// program's forms. An interface module, so the program itself (src/app) hands it to the list.

#include "platform/service_registry.h"

#include <memory>

namespace bv {

std::unique_ptr<TModule> SetupModule();

} // namespace bv
