// Stands in for the location-modify library: its editor entry records what it was given, one
// line a call, in the file named by BV_QUORREL_LOG.

#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int LocationInvokeDialogHandleClerkMode(unsigned long long window, int locationID,
                                                                                        int clerkLogicalID, int applicationType)
{
    if (const char* log = std::getenv("BV_QUORREL_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%d %d %d %d\n", window != 0 ? 1 : 0, locationID, clerkLogicalID, applicationType);
            std::fclose(f);
        }
    }
    return 1;
}
