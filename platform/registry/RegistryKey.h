#pragma once
// One key of a registry hive in memory: typed values and sub-keys, both named without regard
// to case. A name keeps the spelling it was first created with.
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// The kinds of registry data the programs store.
enum TRegDataType { rdUnknown, rdString, rdInteger };

struct RegistryValue
{
    QString Name;
    TRegDataType DataType = rdString;
    QString Text;        // rdString
    quint32 Number = 0;  // rdInteger, the 32 bits as stored
};

class RegistryKey
{
public:
    explicit RegistryKey(QString name = QString()) : FName(std::move(name)) {}

    const QString &Name() const { return FName; }

    const RegistryValue *FindValue(const QString &name) const;
    void SetValue(const RegistryValue &value);
    bool DeleteValue(const QString &name);
    QStringList ValueNames() const;
    bool HasValues() const { return !FValues.empty(); }

    RegistryKey *FindKey(const QString &name) const;
    RegistryKey *FindPath(const QStringList &path);
    const RegistryKey *FindPath(const QStringList &path) const;
    // Finds or creates every key along the path.
    RegistryKey *CreatePath(const QStringList &path);
    // Removes a direct sub-key with everything below it.
    bool DeleteKey(const QString &name);
    QStringList KeyNames() const;

    // Visits this key and every key below it, parents before children, in name order; Path
    // holds the names from the hive's root.
    template <typename Visitor>
    void Walk(Visitor &&visit, QStringList &path) const
    {
        visit(*this, path);
        for (const auto &[folded, key] : FKeys) {
            path.append(key->FName);
            key->Walk(visit, path);
            path.removeLast();
        }
    }

    // The order of values within a key, by folded name.
    template <typename Visitor>
    void ForEachValue(Visitor &&visit) const
    {
        for (const auto &[folded, value] : FValues)
            visit(value);
    }

    // True when a key name can be stored: not empty, at most 255 characters, no "\" and no
    // character that would need an escape in the hive text.
    static bool IsValidKeyName(const QString &name);

    // The names of a key path ("Software\\Keltrix"); empty parts are dropped.
    static QStringList SplitPath(const QString &path) { return path.split(u'\\', Qt::SkipEmptyParts); }

private:
    static QString fold(const QString &name) { return name.toCaseFolded(); }

    QString FName;
    std::map<QString, RegistryValue> FValues;
    std::map<QString, std::unique_ptr<RegistryKey>> FKeys;
};
