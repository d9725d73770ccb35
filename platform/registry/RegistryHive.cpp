#include "platform/registry/RegistryHive.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/DamagedFile.h"
#include "platform/registry/RegistryText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString HiveFile = QStringLiteral("registry.reg");
const QString ProductFolder = QStringLiteral("Keltrix/ORVO-FTP 10");

QString folderFromEnvironment(const char *variable, const QString &fallback)
{
    const QString folder = qEnvironmentVariable(variable);
    return folder.isEmpty() ? fallback : folder;
}

QString userConfigFolder()
{
    // Relative values are invalid by the XDG rules and ignored.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty() && QDir::isAbsolutePath(config))
        return config;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Holds an exclusive lock on a lock file beside the hive for as long as it lives.
class HiveLock
{
public:
    explicit HiveLock(const QString &hiveFile)
    {
        const QByteArray name = QFile::encodeName(hiveFile + QStringLiteral(".lock"));
        FFd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FFd < 0)
            throw ERegistryException(failure(hiveFile));
        while (::flock(FFd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const QString message = failure(hiveFile);
                ::close(FFd);
                throw ERegistryException(message);
            }
        }
    }
    ~HiveLock() { ::close(FFd); } // closing releases the lock

    HiveLock(const HiveLock &) = delete;
    HiveLock &operator=(const HiveLock &) = delete;

private:
    static QString failure(const QString &hiveFile)
    {
        return QStringLiteral("Cannot lock the registry file \"%1\": %2")
            .arg(hiveFile, QString::fromLocal8Bit(std::strerror(errno)));
    }

    int FFd = -1;
};

// Reads and parses the file into Root. False when the file cannot be read, with the reason in
// Problem; otherwise Problem tells where damage stopped the parse, empty when it read it all.
bool readHive(const QString &fileName, RegistryKey &root, QByteArray &data, QString &problem)
{
    bool exists = false;
    problem.clear();
    if (!ReadWholeFile(fileName, data, exists, &problem))
        return false;
    const QString damage = RegistryText::Parse(data, root);
    if (!damage.isEmpty())
        problem = QStringLiteral("Damaged registry file \"%1\", %2").arg(fileName, damage);
    return true;
}

} // namespace

RegistryHive::RegistryHive(HKEY root)
    : RegistryHive(FileNameOf(root), root == HKEY_LOCAL_MACHINE)
{
}

RegistryHive::RegistryHive(QString fileName, bool readOnly)
    : FFileName(std::move(fileName)), FReadOnly(readOnly)
{
    load();
}

QString RegistryHive::FileNameOf(HKEY root)
{
    const QString folder = root == HKEY_LOCAL_MACHINE
        ? folderFromEnvironment("ORVO_REGISTRY_HKLM", QStringLiteral("/etc/") + ProductFolder)
        : folderFromEnvironment("ORVO_REGISTRY_HKCU", userConfigFolder() + u'/' + ProductFolder);
    return folder + u'/' + HiveFile;
}

namespace {
QString KeptDamage;
} // namespace

QString RegistryHive::TakeKeptDamage()
{
    return std::exchange(KeptDamage, QString());
}

void RegistryHive::load()
{
    QByteArray data;
    const bool read = readHive(FFileName, FRoot, data, FLoadError);
    if (FLoadError.isEmpty() || FReadOnly || !QFileInfo(FFileName).isFile())
        return;
    // A damaged or unreadable store moves aside; what was read before the damage becomes the new
    // file, so the damage is met once and the user is told once.
    try {
        HiveLock lock(FFileName);
        RegistryKey again;
        QString problem;
        if (readHive(FFileName, again, data, problem) && problem.isEmpty()) {
            FRoot = std::move(again); // another process has mended it meanwhile
            FLoadError.clear();
            return;
        }
        const TKeptFile kept = KeepDamagedFile(FFileName, FLoadError);
        KeptDamage = kept.Message;
        if (kept.Kept() && read)
            WriteFileAtomically(FFileName, RegistryText::Format(FRoot), true);
    } catch (const ERegistryException &) {
    }
}

const RegistryKey *RegistryHive::FindKey(const QStringList &path) const
{
    return FRoot.FindPath(path);
}

bool RegistryHive::apply(RegistryKey &root, const Change &change)
{
    switch (change.What) {
    case Change::SetValue:
        root.CreatePath(change.Path)->SetValue(change.Value);
        return true;
    case Change::DeleteValue: {
        RegistryKey *key = root.FindPath(change.Path);
        return key && key->DeleteValue(change.Value.Name);
    }
    case Change::CreateKey:
        root.CreatePath(change.Path);
        return true;
    case Change::DeleteKey: {
        RegistryKey *parent = root.FindPath(change.Path.mid(0, change.Path.size() - 1));
        return parent && parent->DeleteKey(change.Path.last());
    }
    }
    return false;
}

bool RegistryHive::record(Change change)
{
    if (FReadOnly)
        throw ERegistryException(QStringLiteral("The registry file \"%1\" is read-only").arg(FFileName));
    // Only changes that make keys need valid names; a deletion simply finds nothing.
    if (change.What == Change::SetValue || change.What == Change::CreateKey) {
        for (const QString &name : change.Path) {
            if (!RegistryKey::IsValidKeyName(name))
                throw ERegistryException(QStringLiteral("Invalid registry key name \"%1\"").arg(name));
        }
    }
    if (!apply(FRoot, change))
        return false;
    FChanges.push_back(std::move(change));
    return true;
}

void RegistryHive::SetValue(const QStringList &path, const RegistryValue &value)
{
    // A value written as it is held changes nothing: a program that saves all its settings at
    // every exit writes the file only when one of them changed.
    const RegistryKey *key = FRoot.FindPath(path);
    const RegistryValue *held = key ? key->FindValue(value.Name) : nullptr;
    if (held && held->DataType == value.DataType && held->Text == value.Text && held->Number == value.Number
        && !FReadOnly)
        return;
    record({Change::SetValue, path, value});
}

bool RegistryHive::DeleteValue(const QStringList &path, const QString &name)
{
    RegistryValue value;
    value.Name = name;
    return record({Change::DeleteValue, path, value});
}

void RegistryHive::CreateKey(const QStringList &path)
{
    record({Change::CreateKey, path, {}});
}

bool RegistryHive::DeleteKey(const QStringList &path)
{
    return !path.isEmpty() && record({Change::DeleteKey, path, {}});
}

void RegistryHive::Commit()
{
    if (FChanges.empty())
        return;
    const QString folder = QFileInfo(FFileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw ERegistryException(QStringLiteral("Cannot create the registry folder \"%1\"").arg(folder));

    HiveLock lock(FFileName);
    RegistryKey current;
    QByteArray data;
    QString damage;
    if (!readHive(FFileName, current, data, damage))
        throw ERegistryException(damage);
    QString error;
    // Whatever the damage hid is kept for the user before the file is replaced.
    if (!damage.isEmpty()) {
        const TKeptFile kept = KeepDamagedFile(FFileName, damage);
        if (!kept.Kept())
            throw ERegistryException(kept.Message);
        KeptDamage = kept.Message;
    }
    for (const Change &change : FChanges)
        apply(current, change);
    if (!WriteFileAtomically(FFileName, RegistryText::Format(current), true, &error))
        throw ERegistryException(error);

    FRoot = std::move(current);
    FChanges.clear();
    FLoadError = damage;
}
