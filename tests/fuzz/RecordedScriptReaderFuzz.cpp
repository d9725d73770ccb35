// A script to run may come from anywhere: reading any bytes ends in a list of calls or a refusal,
// never in a crash, an endless loop or a read outside the input.
#include "engine/script/ovRecordedScriptReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const TRecordedScript script = ReadRecordedScript(bytes);
    // A refused script gives no calls, an accepted one only calls with their exact argument counts.
    if (!script.Accepted() && !script.Calls.isEmpty())
        __builtin_trap();
    for (const TScriptCall &call : script.Calls) {
        if (call.Args.size() != ScriptMemberInfo(call.Member).ArgCount)
            __builtin_trap();
    }
    return 0;
}
