#pragma once
// The published properties of a persistent class, declared once in stream order; the stream
// functions of ComponentStream.h save and load any class declared this way.
//
//   const PersistentClass<TCustomCommandItem> &TCustomCommandItem::Published()
//   {
//       using C = TCustomCommandItem;
//       static const PersistentClass<C> published = PersistentClass<C>("TCustomCommandItem")
//           .String("Command", &C::FCommand)
//           .String("Params", &C::FParams)
//           .String("Title", ReadWrite(&C::Title, &C::SetTitle))
//           .Integer("ShortCut", &C::FShortCut);
//       return published;
//   }
//
// A property is reached through a data member (&C::FPort) or through ReadWrite(getter, setter),
// each a member function or a callable taking the object. Nested objects and collection items
// name their declaration by its function (&TSSLConnectionInfo::Published), so that a class can
// hold items of its own class.
//
// When a property is written (StoreRule):
// - by default: integers, Booleans, enumerations and sets always (they have no default), strings
//   when not empty, 64-bit integers and floats when not 0, string lists when they have lines;
// - Default(v): integers, Booleans, enumerations, sets and 64-bit integers when not equal to v;
// - AlwaysStored: whatever the value; NeverStored: never (the property is still read).
//
// Kinds: Integer (up to 32 bits; unsigned 32-bit values travel as their signed bits), Int64,
// Boolean, Enumeration and Set (with the names of the values; a set is an integer whose bit i
// stands for names[i]), Float (doubles and TDateTime, written as 10-byte extended floats),
// String, Strings (a QStringList written as "<name>.Strings", a list of its lines), Object (a
// nested persistent object, its properties written as "<name>.<property>"), Collection (items
// with their own declaration, made by a factory) and Defined (a property written after the
// published ones by code of the class itself, with the low-level reader and writer).
//
// Properties of the kinds Integer, Int64, Boolean, Enumeration and String also read and write
// their value as text (PropertyText, SetPropertyText): integers in decimal, Booleans and
// enumerations by the name of the value, strings as they are.
//
// Reading matches property names without regard to case and passes over names it does not
// know. Exceptions other than EReadError raised by the class's own code (accessors, factories,
// hooks) go to the caller of the stream function.
#include "platform/core/Exception.h"
#include "platform/streaming/ComponentReader.h"
#include "platform/streaming/ComponentWriter.h"

#include <QList>

#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

// What a published property holds, as declared.
enum class PropertyKind : quint8 { Integer, Int64, Boolean, Enumeration, Set, Float, String, Strings, Object, Collection };

// When a property goes into the stream (see above).
class StoreRule
{
public:
    enum Rule : quint8 { KindDefault, Always, Never, UnlessEqual };

    constexpr StoreRule(Rule rule = KindDefault, qint64 value = 0) : FRule(rule), FValue(value) {}

    constexpr bool HasValue() const { return FRule == UnlessEqual; }
    constexpr qint64 Value() const { return FValue; }
    // Whether a value is written, given whether it equals the default that applies to it.
    constexpr bool Writes(bool equalsDefault) const
    {
        return FRule == Always || (FRule != Never && !equalsDefault);
    }

private:
    Rule FRule;
    qint64 FValue;
};

inline constexpr StoreRule AlwaysStored{StoreRule::Always};
inline constexpr StoreRule NeverStored{StoreRule::Never};

template <class V>
constexpr StoreRule Default(V value)
{
    return StoreRule(StoreRule::UnlessEqual, static_cast<qint64>(value));
}

// A property read and written through a getter and a setter.
template <class G, class S>
struct ReadWrite
{
    ReadWrite(G get, S set) : Get(std::move(get)), Set(std::move(set)) {}

    G Get;
    S Set;
};

namespace StreamAccess {

template <class T, class V, class C>
    requires std::is_object_v<V>
const V &Get(const T &object, V C::*member)
{
    return object.*member;
}

template <class T, class G, class S>
decltype(auto) Get(const T &object, const ReadWrite<G, S> &access)
{
    return std::invoke(access.Get, object);
}

template <class T, class V, class C, class X>
    requires std::is_object_v<V>
void Set(T &object, V C::*member, X &&value)
{
    object.*member = std::forward<X>(value);
}

template <class T, class G, class S, class X>
void Set(T &object, const ReadWrite<G, S> &access, X &&value)
{
    std::invoke(access.Set, object, std::forward<X>(value));
}

template <class T, class A>
using Value = std::remove_cvref_t<decltype(Get(std::declval<const T &>(), std::declval<const A &>()))>;

// The address behind an embedded object, a raw pointer or a smart pointer.
template <class X>
auto *AddressOf(X &&x)
{
    using D = std::remove_cvref_t<X>;
    if constexpr (std::is_pointer_v<D>)
        return x;
    else if constexpr (requires { x.get(); })
        return x.get();
    else
        return &x;
}

// The nested object or collection that a data member or a callable taking the owner leads to.
template <class T, class A>
auto *Sub(T &object, const A &access)
{
    if constexpr (std::is_member_object_pointer_v<A>)
        return AddressOf(object.*access);
    else
        return AddressOf(std::invoke(access, object));
}

// The default item factory of a collection.
struct AddItem
{
    template <class C>
    auto operator()(C &collection) const
    {
        return collection.Add();
    }
};

// The value of an integer property read from decimal text; EConvertError for a text that is
// no number or a number outside the property's type.
template <class V>
V IntegerFromText(const QString &text, const QString &name)
{
    bool ok = false;
    const QString digits = text.trimmed();
    if constexpr (std::is_unsigned_v<V> && sizeof(V) == sizeof(qulonglong)) {
        const qulonglong value = digits.toULongLong(&ok, 10);
        if (ok)
            return value;
    } else {
        const qlonglong value = digits.toLongLong(&ok, 10);
        if (ok && !std::in_range<V>(value))
            throw EConvertError(QStringLiteral("%1 is out of the range of %2 (%3 to %4)")
                                    .arg(text, name)
                                    .arg(static_cast<qlonglong>(std::numeric_limits<V>::min()))
                                    .arg(static_cast<qlonglong>(std::numeric_limits<V>::max())));
        if (ok)
            return static_cast<V>(value);
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// The index of the name equal to the text, ignoring case; EConvertError when none is.
inline qsizetype OrdinalFromText(const QString &text, const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid value of %2").arg(text, name));
}

} // namespace StreamAccess

template <class T>
class PersistentClass
{
public:
    using WriteDefined = std::function<void(const T &, ComponentWriter &)>;
    using ReadDefined = std::function<void(T &, ComponentReader &)>;
    using HasData = std::function<bool(const T &)>;

    // The class name is what a root component writes in front of its properties.
    explicit PersistentClass(QString className) : FClassName(std::move(className)) {}

    const QString &ClassName() const { return FClassName; }

    template <class A>
    PersistentClass &Integer(const QString &name, A access, StoreRule store = {})
    {
        using V = StreamAccess::Value<T, A>;
        static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool> && sizeof(V) <= 4,
                      "Integer takes integers of up to 32 bits; Int64 takes 64 bits");
        return scalar(name, PropertyKind::Integer, access, ordinalWrites<V>(store),
                      [](ComponentWriter &writer, V value) { writer.WriteInteger(static_cast<qint32>(value)); },
                      [](ComponentReader &reader) { return static_cast<V>(reader.ReadInteger()); },
                      [](V value) { return QString::number(value); },
                      [name](const QString &text) { return StreamAccess::IntegerFromText<V>(text, name); });
    }

    template <class A>
    PersistentClass &Int64(const QString &name, A access, StoreRule store = {})
    {
        using V = StreamAccess::Value<T, A>;
        static_assert(std::is_integral_v<V> && sizeof(V) == 8, "Int64 takes 64-bit integers");
        return scalar(
            name, PropertyKind::Int64, access,
            [store](V value) { return store.Writes(static_cast<qint64>(value) == (store.HasValue() ? store.Value() : 0)); },
            [](ComponentWriter &writer, V value) { writer.WriteInteger(static_cast<qint64>(value)); },
            [](ComponentReader &reader) { return static_cast<V>(reader.ReadInt64()); },
            [](V value) { return QString::number(value); },
            [name](const QString &text) { return StreamAccess::IntegerFromText<V>(text, name); });
    }

    template <class A>
    PersistentClass &Boolean(const QString &name, A access, StoreRule store = {})
    {
        using V = StreamAccess::Value<T, A>;
        static_assert(std::is_same_v<V, bool>, "Boolean takes bool");
        static const QStringList idents = {QStringLiteral("False"), QStringLiteral("True")};
        return scalar(name, PropertyKind::Boolean, access, ordinalWrites<V>(store),
                      [](ComponentWriter &writer, bool value) { writer.WriteBoolean(value); },
                      [](ComponentReader &reader) { return reader.ReadBoolean(); },
                      [](bool value) { return idents[value ? 1 : 0]; },
                      [name](const QString &text) { return StreamAccess::OrdinalFromText(text, idents, name) == 1; });
    }

    // The value is an enumeration or an integer holding the index of its name. A value outside
    // the names has no ident and is not written.
    template <class A>
    PersistentClass &Enumeration(const QString &name, A access, const QStringList &names, StoreRule store = {})
    {
        using V = StreamAccess::Value<T, A>;
        static_assert(std::is_enum_v<V> || std::is_integral_v<V>, "Enumeration takes an enum or an integer");
        const auto writes = ordinalWrites<V>(store);
        return scalar(
            name, PropertyKind::Enumeration, access,
            [writes, names](V value) {
                const qint64 ordinal = static_cast<qint64>(value);
                return ordinal >= 0 && ordinal < names.size() && writes(value);
            },
            [names](ComponentWriter &writer, V value) { writer.WriteIdent(names[static_cast<qsizetype>(value)]); },
            [names](ComponentReader &reader) { return static_cast<V>(reader.ReadEnumeration(names)); },
            // A value outside the names has no ident: empty text.
            [names](V value) { return names.value(static_cast<qsizetype>(value)); },
            [names, name](const QString &text) { return static_cast<V>(StreamAccess::OrdinalFromText(text, names, name)); });
    }

    template <class A>
    PersistentClass &Set(const QString &name, A access, const QStringList &names, StoreRule store = {})
    {
        using V = StreamAccess::Value<T, A>;
        static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool>, "Set takes an integer of member bits");
        return scalar(
            name, PropertyKind::Set, access, ordinalWrites<V>(store),
            [names](ComponentWriter &writer, V value) { writer.WriteSet(static_cast<quint64>(value), names); },
            [names](ComponentReader &reader) { return static_cast<V>(reader.ReadSet(names)); });
    }

    template <class A>
    PersistentClass &Float(const QString &name, A access, StoreRule store = {})
    {
        using V = StreamAccess::Value<T, A>;
        static_assert(std::is_floating_point_v<V>, "Float takes double (TDateTime) or float");
        return scalar(
            name, PropertyKind::Float, access, [store](V value) { return store.Writes(value == 0); },
            [](ComponentWriter &writer, V value) { writer.WriteFloat(static_cast<double>(value)); },
            [](ComponentReader &reader) { return static_cast<V>(reader.ReadFloat()); });
    }

    template <class A>
    PersistentClass &String(const QString &name, A access, StoreRule store = {})
    {
        static_assert(std::is_same_v<StreamAccess::Value<T, A>, QString>, "String takes QString");
        return scalar(
            name, PropertyKind::String, access, [store](const QString &value) { return store.Writes(value.isEmpty()); },
            [](ComponentWriter &writer, const QString &value) { writer.WriteString(value); },
            [](ComponentReader &reader) { return reader.ReadString(); },
            [](const QString &value) { return value; }, [](const QString &text) { return text; });
    }

    // Lines read before damage are kept.
    template <class A>
    PersistentClass &Strings(const QString &name, A access, StoreRule store = {})
    {
        static_assert(std::is_same_v<StreamAccess::Value<T, A>, QStringList>, "Strings takes QStringList");
        const QString streamName = name + QStringLiteral(".Strings");
        FProperties.append(Property{
            name, PropertyKind::Strings,
            [access, store, streamName](const T &object, ComponentWriter &writer) {
                const QStringList &lines = StreamAccess::Get(object, access);
                if (!store.Writes(lines.isEmpty()))
                    return;
                writer.WritePropName(streamName);
                writer.WriteListBegin();
                for (const QString &line : lines)
                    writer.WriteString(line);
                writer.WriteListEnd();
            },
            [access](T &object, ComponentReader &reader, QStringView rest) {
                if (rest.compare(u"Strings", Qt::CaseInsensitive) != 0)
                    return false;
                reader.ReadListBegin();
                QStringList lines;
                try {
                    while (!reader.EndOfList())
                        lines.append(reader.ReadString());
                    reader.ReadListEnd();
                } catch (const EReadError &) {
                    StreamAccess::Set(object, access, std::move(lines));
                    throw;
                }
                StreamAccess::Set(object, access, std::move(lines));
                return true;
            },
            {}, {}});
        return *this;
    }

    // A nested persistent object owned by this one; nothing is written while it is missing.
    template <class A, class U>
    PersistentClass &Object(const QString &name, A access, const PersistentClass<U> &(*published)())
    {
        static_assert(std::is_convertible_v<decltype(StreamAccess::Sub(std::declval<T &>(), access)), U *>,
                      "Object: the member must lead to the declared class");
        FProperties.append(Property{
            name, PropertyKind::Object,
            [access, published, name](const T &object, ComponentWriter &writer) {
                // Reaching the nested object needs a mutable owner; writing changes nothing.
                U *nested = StreamAccess::Sub(const_cast<T &>(object), access);
                if (!nested)
                    return;
                const QString path = writer.PropPath();
                writer.SetPropPath(path + name + u'.');
                published().WriteProperties(*nested, writer);
                writer.SetPropPath(path);
            },
            [access, published](T &object, ComponentReader &reader, QStringView rest) {
                U *nested = StreamAccess::Sub(object, access);
                if (rest.isEmpty() || !nested)
                    return false;
                published().ReadProperty(*nested, reader, rest);
                return true;
            },
            {}, {}});
        return *this;
    }

    // A collection owned by this one, always written (also when empty). It offers Count(),
    // Items(index) (a pointer or a reference to an item) and Clear(); reading clears it and
    // makes each item with the factory, by default Add() of the collection. An item read only in
    // part stays in the collection.
    template <class A, class Item, class Factory = StreamAccess::AddItem>
    PersistentClass &Collection(const QString &name, A access, const PersistentClass<Item> &(*published)(),
                                Factory add = {})
    {
        FProperties.append(Property{
            name, PropertyKind::Collection,
            [access, published, name](const T &object, ComponentWriter &writer) {
                auto *collection = StreamAccess::Sub(const_cast<T &>(object), access);
                if (!collection)
                    return;
                writer.WritePropName(name);
                writer.WriteCollectionBegin();
                // Item properties carry no path of the owner.
                const QString path = writer.PropPath();
                writer.SetPropPath(QString());
                const auto count = collection->Count();
                for (std::remove_const_t<decltype(count)> i = 0; i < count; ++i) {
                    writer.WriteListBegin();
                    published().WriteProperties(*StreamAccess::AddressOf(collection->Items(i)), writer);
                    writer.WriteListEnd();
                }
                writer.SetPropPath(path);
                writer.WriteListEnd();
            },
            [access, published, add](T &object, ComponentReader &reader, QStringView rest) {
                auto *collection = StreamAccess::Sub(object, access);
                if (!rest.isEmpty() || !collection)
                    return false;
                reader.ReadCollectionBegin();
                ComponentReader::Nesting nesting(reader);
                collection->Clear();
                while (!reader.EndOfList()) {
                    reader.ReadItemBegin();
                    Item *item = StreamAccess::AddressOf(std::invoke(add, *collection));
                    published().ReadProperties(*item, reader);
                    published().Loaded(*item);
                }
                reader.ReadListEnd();
                return true;
            },
            {}, {}});
        return *this;
    }

    // A property of the class's own making, written after the published ones when hasData
    // (by default always) says so; write and read handle its value.
    PersistentClass &Defined(const QString &name, WriteDefined write, ReadDefined read, HasData hasData = {})
    {
        FDefined.append(DefinedProperty{name, std::move(write), std::move(read), std::move(hasData)});
        return *this;
    }

    // Runs on an object once it was read completely and without damage: the root after the
    // whole stream, a collection item after its properties.
    PersistentClass &AfterLoad(std::function<void(T &)> hook)
    {
        FAfterLoad = std::move(hook);
        return *this;
    }

    // The published properties in order, then the defined ones; names get the writer's path.
    void WriteProperties(const T &object, ComponentWriter &writer) const
    {
        for (const Property &property : FProperties)
            property.Write(object, writer);
        for (const DefinedProperty &property : FDefined) {
            if (property.HasDataOf && !property.HasDataOf(object))
                continue;
            writer.WritePropName(property.Name);
            property.Write(object, writer);
        }
    }

    // Properties up to the vaNull that ends them.
    void ReadProperties(T &object, ComponentReader &reader) const
    {
        while (!reader.EndOfList()) {
            const QString name = reader.ReadStr();
            ReadProperty(object, reader, name);
        }
        reader.ReadListEnd();
    }

    // The value of one property, its name possibly a path into nested objects; the value of a
    // name that leads nowhere is passed over.
    void ReadProperty(T &object, ComponentReader &reader, QStringView path) const
    {
        const qsizetype dot = path.indexOf(u'.');
        const QStringView head = dot < 0 ? path : path.left(dot);
        const QStringView rest = dot < 0 ? QStringView() : path.mid(dot + 1);
        for (const Property &property : FProperties) {
            if (head.compare(property.Name, Qt::CaseInsensitive) != 0)
                continue;
            if (property.Read(object, reader, rest))
                return;
            break;
        }
        if (dot < 0) {
            for (const DefinedProperty &property : FDefined) {
                if (path.compare(property.Name, Qt::CaseInsensitive) == 0) {
                    property.Read(object, reader);
                    return;
                }
            }
        }
        reader.SkipValue();
    }

    void Loaded(T &object) const
    {
        if (FAfterLoad)
            FAfterLoad(object);
    }

    // The published properties (not the defined ones) in declaration order.
    qsizetype PropertyCount() const { return FProperties.size(); }
    const QString &PropertyName(qsizetype index) const { return FProperties[index].Name; }
    PropertyKind KindOf(qsizetype index) const { return FProperties[index].Kind; }
    // The index of the property with that name, ignoring case; -1 when there is none.
    qsizetype IndexOfProperty(QStringView name) const
    {
        for (qsizetype i = 0; i < FProperties.size(); ++i) {
            if (name.compare(FProperties[i].Name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    // Whether the property's kind has a text form (see above).
    bool HasText(qsizetype index) const { return bool(FProperties[index].Text); }
    QString PropertyText(const T &object, qsizetype index) const { return FProperties[index].Text(object); }
    // Sets the value through the property's setter; EConvertError for a text that is no value
    // of the property (no number, a number outside its type, an unknown name).
    void SetPropertyText(T &object, qsizetype index, const QString &text) const
    {
        FProperties[index].SetText(object, text);
    }

private:
    struct Property
    {
        QString Name;
        PropertyKind Kind;
        std::function<void(const T &, ComponentWriter &)> Write;
        // False when the rest of the path names nothing of this property; nothing is read then.
        std::function<bool(T &, ComponentReader &, QStringView rest)> Read;
        // Empty for the kinds without text.
        std::function<QString(const T &)> Text;
        std::function<void(T &, const QString &)> SetText;
    };

    struct DefinedProperty
    {
        QString Name;
        WriteDefined Write;
        ReadDefined Read;
        HasData HasDataOf;
    };

    template <class V>
    static auto ordinalWrites(StoreRule store)
    {
        return [store](V value) { return store.Writes(store.HasValue() && static_cast<qint64>(value) == store.Value()); };
    }

    template <class A, class Writes, class Put, class Take>
    PersistentClass &scalar(const QString &name, PropertyKind kind, A access, Writes writes, Put put, Take take,
                            std::function<QString(StreamAccess::Value<T, A>)> toText = {},
                            std::function<StreamAccess::Value<T, A>(const QString &)> fromText = {})
    {
        std::function<QString(const T &)> text;
        std::function<void(T &, const QString &)> setText;
        if (toText) {
            text = [access, toText](const T &object) { return toText(StreamAccess::Get(object, access)); };
            setText = [access, fromText](T &object, const QString &value) { StreamAccess::Set(object, access, fromText(value)); };
        }
        FProperties.append(Property{
            name, kind,
            [name, access, writes, put](const T &object, ComponentWriter &writer) {
                const auto &value = StreamAccess::Get(object, access);
                if (!writes(value))
                    return;
                writer.WritePropName(name);
                put(writer, value);
            },
            [access, take](T &object, ComponentReader &reader, QStringView rest) {
                if (!rest.isEmpty())
                    return false;
                StreamAccess::Set(object, access, take(reader));
                return true;
            },
            std::move(text), std::move(setText)});
        return *this;
    }

    QString FClassName;
    QList<Property> FProperties;
    QList<DefinedProperty> FDefined;
    std::function<void(T &)> FAfterLoad;
};
