// The exports of the till screen display library. The host calls them on its main thread,
// `init` first and `finit` last; anything outside that pair does nothing.

#include "display/device_manager.h"
#include "platform/text8.h"

#include <cstdint>
#include <memory>

#define TOVALEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr int32_t kVersion = 1000004;
std::unique_ptr<bv::display::TDeviceManager> g_manager;
} // namespace

TOVALEX_EXPORT void init()
{
    if (!g_manager)
        g_manager = std::make_unique<bv::display::TDeviceManager>();
}

TOVALEX_EXPORT int32_t version()
{
    return kVersion;
}

TOVALEX_EXPORT void finit()
{
    g_manager.reset();
}

// Named "remove" in the library's table; the C library's remove keeps its own name here.
TOVALEX_EXPORT void TovalexRemoveScreen(uint16_t device) __asm__("remove");
void TovalexRemoveScreen(uint16_t device)
{
    if (g_manager)
        g_manager->RemoveScreen(device);
}

TOVALEX_EXPORT bool display(uint16_t device, uint16_t length, const void* data)
{
    if (!g_manager)
        return false;
    return g_manager->ShowDisplay(device, static_cast<const quint8*>(data), data ? length : 0);
}

TOVALEX_EXPORT void form(uint16_t device, const char* caption, void* control)
{
    if (!g_manager)
        return;
    g_manager->EmbedControl(device, caption ? bv::FromWin1252(QByteArray(caption)) : QString(),
                            static_cast<QWidget*>(control));
}
