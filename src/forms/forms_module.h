#pragma once
// The forms module: registers "TfrmArea" (back-office command 3, "Locations") and "TfrmCashUp"
// (file-mode credit card maintenance) with the program's forms, and the minor alert window
// for the time-and-attendance report. An interface module, so the program itself (src/app)
// hands it to the program list.

#include "platform/service_registry.h"

#include <memory>

namespace bv {

std::unique_ptr<TModule> FormsModule();

} // namespace bv
