// Stands in for the till-modify and keypad-modify libraries beside the location editor: each
// entry records what it was given, one line a call, in the file named by BV_MODULE_LOG.

#include <cstdio>
#include <cstdlib>

namespace {

void Record(const char* line)
{
    if (const char* log = std::getenv("BV_MODULE_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fputs(line, f);
            std::fclose(f);
        }
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int TillInvokeDialogHandleClerkMode(unsigned long long window, int tillID,
                                                                                    int clerkLogicalID, int applicationType)
{
    char line[96];
    std::snprintf(line, sizeof line, "till %d %d %d %d\n", window != 0 ? 1 : 0, tillID, clerkLogicalID, applicationType);
    Record(line);
    return 1;
}

extern "C" __attribute__((visibility("default"))) int TillInvokeDialogHandle(unsigned long long window, int tillID)
{
    char line[64];
    std::snprintf(line, sizeof line, "tilldialog %d %d\n", window != 0 ? 1 : 0, tillID);
    Record(line);
    return 1;
}

extern "C" __attribute__((visibility("default"))) int KeypadInvokeDialogHandle(unsigned long long window, int keypadID, int value,
                                                                             int organisationID, int applicationType)
{
    char line[96];
    std::snprintf(line, sizeof line, "keypad %d %d %d %d %d\n", window != 0 ? 1 : 0, keypadID, value, organisationID, applicationType);
    Record(line);
    return 1;
}
