// Stands in for the maker's dialog module libraries in the launcher tests. Built twice:
// with the entries (answers from its arguments) and without any (a library lacking its entry).

#include <stdexcept>

#ifdef BV_WITH_ENTRIES
extern "C" {

// Returns a number built from every argument, so the test sees each one arrived.
__attribute__((visibility("default"))) int LocationInvokeDialogHandleClerkMode(unsigned long long parent, int locationID,
                                                                               int clerkLogicalID, int applicationType)
{
    return static_cast<int>(parent % 10) * 1000 + locationID * 100 + clerkLogicalID * 10 + applicationType;
}

__attribute__((visibility("default"))) int TillInvokeDialogHandleClerkMode(unsigned long long parent, int tillID,
                                                                           int clerkLogicalID, int applicationType)
{
    return static_cast<int>(parent % 10) * 1000 + tillID * 100 + clerkLogicalID * 10 + applicationType;
}

// A keypad of -1 makes the module fail, as a module raising an error would.
__attribute__((visibility("default"))) int KeypadInvokeDialogHandle(unsigned long long parent, int keypadID, int value,
                                                                    int organisationID, int applicationType)
{
    if (keypadID < 0)
        throw std::runtime_error("keypad module failed");
    return static_cast<int>(parent % 10) * 10000 + keypadID * 1000 + value * 100 + organisationID * 10 + applicationType;
}

} // extern "C"
#endif
