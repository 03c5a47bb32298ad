#pragma once
// The business objects' folder's part of the program (see platform/service_registry.h).

#include "platform/service_registry.h"

#include <memory>

namespace bv {

std::unique_ptr<TModule> ObjectsModule();

} // namespace bv
