// A terminal editor library of the tests' own ("Brackwen.so" in a test's program folder): each
// call is appended as "parent,terminal,clerk,site" to "brackwen-calls.txt" in the program
// folder, so a test sees what the program handed over.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) int32_t TillLogicalInvokeDialogHandleClerkMode(intptr_t parent,
                                                                                                 int32_t till,
                                                                                                 int32_t clerk,
                                                                                                 int32_t site)
{
    const char* home = std::getenv("BRENVAULT_HOME");
    if (!home)
        return 0;
    const std::string path = std::string(home) + "/brackwen-calls.txt";
    if (FILE* f = std::fopen(path.c_str(), "a")) {
        std::fprintf(f, "%lld,%d,%d,%d\n", static_cast<long long>(parent), till, clerk, site);
        std::fclose(f);
    }
    return 1;
}
