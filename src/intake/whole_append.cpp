#include "intake/whole_append.h"

#include <cerrno>
#include <unistd.h>

namespace bv {

bool AppendWhole(int handle, const QByteArray& text)
{
    if (handle < 0)
        return false;
    const off_t start = ::lseek(handle, 0, SEEK_END);
    if (start < 0)
        return false;
    const char* data = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t put = ::write(handle, data, std::size_t(left));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (::ftruncate(handle, start) == 0)
                ::lseek(handle, start, SEEK_SET);
            return false;
        }
        data += put;
        left -= put;
    }
    return true;
}

} // namespace bv
