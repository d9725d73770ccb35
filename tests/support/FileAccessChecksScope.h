#pragma once
// Makes the calling thread subject to file permissions for the scope's life, as an ordinary user
// is, although the tests run as root: a folder of mode 000 then cannot be read. Only the thread's
// effective capabilities change; they come back from the permitted set afterwards.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class FileAccessChecksScope
{
public:
    FileAccessChecksScope()
    {
        if (!Get())
            return;
        const __u32 overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        FSaved = FData[0].effective;
        FData[0].effective &= ~overrides;
        FActive = Set();
    }
    ~FileAccessChecksScope()
    {
        if (!FActive)
            return;
        FData[0].effective = FSaved;
        Set();
    }
    FileAccessChecksScope(const FileAccessChecksScope &) = delete;
    FileAccessChecksScope &operator=(const FileAccessChecksScope &) = delete;

    /// False when the capabilities could not be changed (the checks then may not apply).
    bool IsActive() const { return FActive; }

private:
    bool Get() { return syscall(SYS_capget, &FHeader, FData) == 0; }
    bool Set() { return syscall(SYS_capset, &FHeader, FData) == 0; }

    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FData[2] = {};
    __u32 FSaved = 0;
    bool FActive = false;
};
