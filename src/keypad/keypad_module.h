#pragma once
// The keypad designer's module: registers "TfrmKeypad" (back-office command 1) with the program's
// forms. An interface module, so the program itself (src/app) hands it to the program list.

#include "platform/service_registry.h"

#include <memory>

namespace bv {

std::unique_ptr<TModule> KeypadModule();

} // namespace bv
