#pragma once
// An open file descriptor, closed when this goes, and writing a whole buffer to one.
#include <QtGlobal>
#include <cerrno>
#include <unistd.h>
#include <utility>

class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd) : FHandle(fd) {}
    ~TFileDescriptor()
    {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;

    int get() const { return FHandle; }
    // Hands the descriptor over, for a close whose result counts.
    int release() { return std::exchange(FHandle, -1); }

private:
    int FHandle;
};

// Writes all `size` bytes (retrying after signals); false with errno set after an error.
inline bool WriteAllBytes(int fd, const void *data, qint64 size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        p += n;
        size -= n;
    }
    return true;
}
