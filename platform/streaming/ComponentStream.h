#pragma once
// Saving and loading a persistent object as the root component of a binary component stream.
//
//   const QByteArray bytes = WriteComponent(container, TCustomCommandsContainer::Published());
//   const ComponentReadResult result = ReadComponent(bytes, container, TCustomCommandsContainer::Published());
//   if (!result) ... result.Error ...
//
// Damage stops the load where it is found: what was read until then stays in the object (an
// item read in part included), the after-load hook of the root does not run, and the result
// tells the error and its offset. Each caller then answers False, raises or goes on with the
// partial object, as its file requires.
#include "platform/streaming/PersistentClass.h"

struct ComponentReadResult
{
    bool Ok = false;
    // "Invalid stream format", "Stream read error", "Invalid property value" or
    // "Stream nested too deeply"; empty when Ok.
    QString Error;
    qint64 ErrorOffset = -1;
    // The root's class and component names as the stream gives them (as far as they were read).
    QString ClassName;
    QString ComponentName;

    explicit operator bool() const { return Ok; }
};

namespace ComponentStreamDetail {
void ReadRootHeader(ComponentReader &reader, ComponentReadResult &result);
// Passes over child components of the root (none of our classes owns any) and the list end.
void ReadRootEnd(ComponentReader &reader);
} // namespace ComponentStreamDetail

// The object as a root component: signature, class name, component name, its properties and
// an empty list of children.
template <class T>
QByteArray WriteComponent(const T &root, const PersistentClass<T> &published, const QString &componentName = {})
{
    ComponentWriter writer;
    writer.WriteSignature();
    writer.WriteComponentHeader(published.ClassName(), componentName);
    published.WriteProperties(root, writer);
    writer.WriteListEnd();
    writer.WriteListEnd();
    return writer.Data();
}

// Reads the stream's root component into the object. The stream's class name is not checked;
// bytes after the root are ignored.
template <class T>
ComponentReadResult ReadComponent(const QByteArray &data, T &root, const PersistentClass<T> &published)
{
    ComponentReadResult result;
    ComponentReader reader(data);
    try {
        ComponentStreamDetail::ReadRootHeader(reader, result);
        published.ReadProperties(root, reader);
        ComponentStreamDetail::ReadRootEnd(reader);
    } catch (const EReadError &error) {
        result.Error = error.Message();
        result.ErrorOffset = reader.Position();
        return result;
    }
    result.Ok = true;
    published.Loaded(root);
    return result;
}
