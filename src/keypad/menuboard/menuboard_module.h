#pragma once
// The menu-board designer's module: enters "ExecuteModifyMenuboard" and "ExecuteAddMenuboard"
// in the program's object-dialog factory, where the terminal manager's Keypad button and the
// keypad module reach them. An interface module, joined by the program itself (src/app).

#include "platform/service_registry.h"

#include <memory>

namespace bv {

std::unique_ptr<TModule> MenuboardModule();

} // namespace bv
