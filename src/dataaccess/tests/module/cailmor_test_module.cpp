// Stands in for the report library in the gateway's tests: each call is written as one line to
// the file BV_CAILMOR_LOG names; a parameter text holding "raise" makes the call raise.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern "C" __attribute__((visibility("default"))) void ReportGenerate(uint32_t caller, int32_t report, const char* parameters,
                                                                      int32_t mode, const char* folder, int32_t last)
{
    if (std::strstr(parameters, "raise"))
        throw std::runtime_error("report failed");
    if (const char* path = std::getenv("BV_CAILMOR_LOG"))
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%u|%d|%d|%s|%d|%s\n", caller, report, mode, folder, last, parameters);
            std::fclose(f);
        }
}
