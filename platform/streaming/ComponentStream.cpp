/*
 * Handles the class-independent ends of loading a root: the header before its properties and the
 * child list after them.
 */
#include "platform/streaming/ComponentStream.h"

namespace ComponentStreamDetail {

void ReadRootHeader(ComponentReader &reader, ComponentReadResult &result)
{
    reader.ReadSignature();
    quint8 flags;
    int childPos;
    // Prefix values are consumed, then dropped.
    reader.ReadComponentHeader(result.ClassName, result.ComponentName, flags, childPos);
}

void ReadRootEnd(ComponentReader &reader)
{
    while (!reader.EndOfList())
        reader.SkipComponent();
    reader.ReadListEnd();
}

} // namespace ComponentStreamDetail
