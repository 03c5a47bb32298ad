// The exports of the location module library. All calls come on the host's main thread.

#include "dataaccess/morlaith_interface.h"
#include "framework/application_manager.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstring>

using namespace bv;

namespace {

TMorlaithInterface*& Interface()
{
    static TMorlaithInterface* object = nullptr;
    return object;
}

TMorlaithInterface& Morlaith()
{
    if (!Interface())
        Interface() = new TMorlaithInterface;
    return *Interface();
}

// The unit's end: a window still open keeps the interface alive. The host calls it before it
// unloads the library too: a library whose symbols keep it mapped is never really unloaded, and
// its application manager would otherwise go on using a database the host has left.
void MorlaithShutDown()
{
    TMorlaithInterface* object = Interface();
    // Windows cannot be taken down once the host's application object is gone (the process
    // is ending): they are left to the exit.
    if (!object || !QCoreApplication::instance())
        return;
    try {
        if (!object->ShutDown())
            return;
        delete object;
        Interface() = nullptr;
    } catch (...) {
    }
}

__attribute__((destructor)) void MorlaithUnloaded() { MorlaithShutDown(); }

} // namespace

#define BV_EXPORT extern "C" __attribute__((visibility("default")))

BV_EXPORT void DialogInvokeHandleClerkModeDate(void* parent, int32_t clerk, int32_t type, uint32_t first, uint32_t second)
{
    // A host that loads the library from its toolbar does not call LocalInit: the library's own
    // application manager is made with the first window.
    if (!AppMgr)
        Morlaith().Initialize();
    Morlaith().InvokeClerkModeDate(reinterpret_cast<quintptr>(parent), clerk, type, first, second);
}
BV_EXPORT void DialogInvokeHandleClerkMode(void* parent, int32_t clerk, int32_t type)
{
    DialogInvokeHandleClerkModeDate(parent, clerk, type, 0, 0);
}
BV_EXPORT void DialogInvokeHandle(void* parent) { DialogInvokeHandleClerkMode(parent, 0, 0); }
BV_EXPORT void DialogInvokeHandleClerk(void* parent, int32_t clerk) { DialogInvokeHandleClerkMode(parent, clerk, 0); }
BV_EXPORT void DialogInvokeHandleClerkFNCorporate(void* parent, int32_t clerk) { DialogInvokeHandleClerkMode(parent, clerk, 2); }
BV_EXPORT bool DialogUnloadReady() { return !Interface() || Interface()->UnloadReady(); }
BV_EXPORT bool DialogClose() { return Interface() && Interface()->Close(); }
BV_EXPORT int32_t ResultID() { return Morlaith().ResultID(); }
BV_EXPORT void ResultMessage(unsigned char* buffer)
{
    if (buffer)
        Morlaith().ResultMessage(buffer);
}
BV_EXPORT int32_t LocalInit(void*) { return Morlaith().Initialize() ? 1 : 0; }
BV_EXPORT void LocalFinit() { Morlaith().Finalize(); }
BV_EXPORT void PerformBeforeDLLDestroy() { MorlaithShutDown(); }
