// A product-notes library of the tests' own ("Ardlent.so" in a test's program folder): two
// notes, walked first to last, each copied into the caller's buffer.

#include <cstdint>
#include <cstring>

namespace {

struct Note {
    std::int32_t Plu;
    const char* Text;
};
const Note kNotes[] = {{5, "Cold, crisp"}, {77, "A product no longer sold"}};
int g_next = 0;

std::int32_t Give(char* buffer, std::int32_t size)
{
    if (g_next >= int(sizeof kNotes / sizeof kNotes[0]))
        return 0;
    const Note& note = kNotes[g_next++];
    std::strncpy(buffer, note.Text, std::size_t(size));
    return note.Plu;
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t FindFirstMethod(char* buffer, std::int32_t size)
{
    g_next = 0;
    return Give(buffer, size);
}

extern "C" __attribute__((visibility("default"))) std::int32_t FindNextMethod(char* buffer, std::int32_t size)
{
    return Give(buffer, size);
}
