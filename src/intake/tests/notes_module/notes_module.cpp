// A product-notes library as the site's maker ships it: notes kept per PLU in memory,
// read, set, cleared and walked through its four exports.

#include <cstring>
#include <map>
#include <string>

namespace {
std::map<int, std::string> g_notes = {{77, "No ice"}, {1234, "Shake well, serve cold"}};
std::map<int, std::string>::const_iterator g_walk = g_notes.cend();

int Copy(char* buffer, int size)
{
    if (g_walk == g_notes.cend())
        return 0;
    std::strncpy(buffer, g_walk->second.c_str(), std::size_t(size));
    const int plu = g_walk->first;
    ++g_walk;
    return plu;
}
} // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT const char* RetrieveMethod(int plu)
{
    const auto it = g_notes.find(plu);
    return it == g_notes.end() ? nullptr : it->second.c_str();
}

EXPORT int SetMethod(int plu, const char* text)
{
    if (*text == 0)
        g_notes.erase(plu);
    else
        g_notes[plu] = text;
    return 1;
}

EXPORT int FindFirstMethod(char* buffer, int size)
{
    g_walk = g_notes.cbegin();
    return Copy(buffer, size);
}

EXPORT int FindNextMethod(char* buffer, int size)
{
    return Copy(buffer, size);
}
