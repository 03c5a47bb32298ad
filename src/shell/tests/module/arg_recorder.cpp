// A program started from the toolbar: writes its arguments to BV_FAKE_LOG, one line, then
// stays until its input closes or it is told to end.

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (const char* path = std::getenv("BV_FAKE_LOG"))
        if (FILE* f = std::fopen(path, "a")) {
            std::fputs("started", f);
            for (int i = 1; i < argc; ++i)
                std::fprintf(f, " [%s]", argv[i]);
            std::fputc('\n', f);
            std::fclose(f);
        }
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}
