// A product-notes library of the tests' own ("Ardlent.so" in a test's program folder): two
// notes to start with, set and cleared by PLU, walked first to last, each copied into the
// caller's buffer.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::int32_t, std::string> g_notes{{5, "Cold, crisp"}, {77, "A product no longer sold"}};
std::map<std::int32_t, std::string>::const_iterator g_next = g_notes.end();

std::int32_t Give(char* buffer, std::int32_t size)
{
    if (g_next == g_notes.end())
        return 0;
    std::strncpy(buffer, g_next->second.c_str(), std::size_t(size));
    return (g_next++)->first;
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t FindFirstMethod(char* buffer, std::int32_t size)
{
    g_next = g_notes.begin();
    return Give(buffer, size);
}

extern "C" __attribute__((visibility("default"))) std::int32_t FindNextMethod(char* buffer, std::int32_t size)
{
    return Give(buffer, size);
}

extern "C" __attribute__((visibility("default"))) const char* RetrieveMethod(std::int32_t plu)
{
    const auto at = g_notes.find(plu);
    return at == g_notes.end() ? nullptr : at->second.c_str();
}

extern "C" __attribute__((visibility("default"))) std::int32_t SetMethod(std::int32_t plu, const char* text)
{
    g_next = g_notes.end();
    if (!text || !*text)
        g_notes.erase(plu);
    else
        g_notes[plu] = text;
    return 1;
}
