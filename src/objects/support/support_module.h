#pragma once
// The support folder's part of the program (see platform/service_registry.h).

#include "platform/service_registry.h"

#include <memory>

namespace bv {

std::unique_ptr<TModule> SupportModule();

} // namespace bv
