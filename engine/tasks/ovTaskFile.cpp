// The task file and the task record: a component stream of a TOrvoFTPTaskStorage.
#include "engine/ciphers/LbString.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/tasks/ovTask.h"
#include "platform/core/AtomicFile.h"
#include "platform/streaming/ComponentStream.h"

#include <QDir>
#include <QFileInfo>

#include <set>

QString TaskPlannerLogFileName;

namespace {

const QStringList kTaskTypes = {"ttGet", "ttPut", "ttSynchronize"};
// Listed in the order of TTaskStatus, so that tsActive, value 3, is the fourth name; a change to
// the enum has to be made here at the same place.
const QStringList kTaskStatuses = {"tsPending", "tsCompleted", "tsDisabled", "tsActive",
                                   "tsError",   "tsFailed",    "tsStopped"};
const QStringList kSchedules = {"stOnce", "stDaily", "stWeekly", "stMonthly", "stCustom"};
// The position is the bit number in TSynchroOptions: soBySize is third, so bit 2, value 4, and the
// four names fill AllSynchroOptions.
const QStringList kSynchroOptions = {"soByName", "soByDate", "soBySize", "soRecursive"};
const QStringList kSendMail = {"smNever", "smOnFailure", "smAlways"};
const QStringList kNameCollisions = {"ncOverwrite", "ncSkip", "ncResume", "ncUnique"};
const QStringList kEncryptionMethods = {"tmNone",      "tmRijnDael128", "tmRijnDael192",
                                        "tmRijnDael256", "tmBlowFish",  "tmTrippleDES"};

// The pass phrase is stored enciphered under the Task Planner key, which both programs read.
QString encipheredPassword(const TOrvoFTPTask &ATask)
{
    // The last argument chooses the direction: true enciphers here, false deciphers in
    // setEncipheredPassword. An empty pass phrase bypasses the cipher both ways and stays empty.
    return ATask.EncPassword.isEmpty() ? QString()
                                       : CipherStringRijndael(ATask.EncPassword, TaskPlannerCipherKey(), true);
}

void setEncipheredPassword(TOrvoFTPTask &ATask, const QString &AValue)
{
    try {
        ATask.EncPassword = AValue.isEmpty() ? QString() : CipherStringRijndael(AValue, TaskPlannerCipherKey(), false);
    } catch (const std::exception &) {
        // A pass phrase that cannot be deciphered (another key) is lost, not the task list.
        ATask.EncPassword.clear();
    }
}

QString bakName(const QString &AFileName)
{
    // completeBaseName drops only the last suffix: a.b.otl becomes a.b.bak in the same folder.
    const QFileInfo info(AFileName);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".bak");
}

void copyToBak(const QString &AFileName, const QByteArray &AData)
{
    WriteFileAtomically(bakName(AFileName), AData, true);
}

bool readFile(const QString &AFileName, QByteArray &AData)
{
    bool exists = false;
    return ReadWholeFile(AFileName, AData, exists) && exists;
}

} // namespace

const PersistentClass<TOrvoFTPTask> &TOrvoFTPTask::Published()
{
    using C = TOrvoFTPTask;
    // Built once, on the first call, and shared afterwards. The quoted names are part of the file
    // format, so renaming one cuts off what existing files hold under it. LastStatus comes after
    // Status because SetStatus overwrites it.
    static const PersistentClass<C> published =
        PersistentClass<C>("TOrvoFTPTask")
            .Float("NextTime", &C::NextTime)
            .Integer("TaskID", &C::TaskID)
            .String("ServerID", &C::ServerID)
            .String("LocalName", &C::LocalName)
            .String("RemoteName", &C::RemoteName)
            .Enumeration("TaskType", &C::TaskType, kTaskTypes)
            .String("RemoteURL", &C::RemoteURL)
            .Float("StartTime", &C::StartTime)
            .Float("LastTime", &C::LastTime)
            .String("Comments", &C::Comments)
            .Boolean("DeleteCompleted", &C::DeleteCompleted)
            .Enumeration("Status", ReadWrite(&C::Status, &C::SetStatus), kTaskStatuses)
            .Enumeration("LastStatus", ReadWrite(&C::LastStatus, &C::SetLastStatus), kTaskStatuses)
            .Enumeration("ScheduleTask", &C::ScheduleTask, kSchedules)
            .Integer("DaysInterval", &C::DaysInterval)
            .Integer("WeeksInterval", &C::WeeksInterval)
            .Integer("DaysOfTheWeek", &C::DaysOfTheWeek)
            .Integer("Months", &C::Months)
            .Integer("EveryDayOfMonth", &C::EveryDayOfMonth)
            .Strings("LastResults", ReadWrite(&C::LastResults, &C::SetLastResults))
            .Strings("CurrentLog", ReadWrite(&C::CurrentLog, &C::SetCurrentLog))
            .Boolean("IsFolder", &C::IsFolder)
            .String("FileMask", &C::FileMask)
            .Enumeration("SendEMail", &C::SendEMail, kSendMail)
            .Set("SynchroOptions", &C::SynchroOptions, kSynchroOptions, Default(AllSynchroOptions))
            .Float("StartDate", &C::StartDate)
            .Boolean("HasEndDate", &C::HasEndDate)
            .Float("EndDate", &C::EndDate)
            .Boolean("RepeatTask", &C::RepeatTask)
            .Integer("MinutesInterval", &C::MinutesInterval)
            .Float("RepeatUntil", &C::RepeatUntil)
            .Boolean("DeleteFileAfter", &C::DeleteFileAfter)
            .Enumeration("NameCollision", &C::NameCollision, kNameCollisions)
            .Enumeration("EncMethod", &C::EncMethod, kEncryptionMethods)
            // Older files hold the pass phrase in plain text: still read, never written.
            .String("EncPassword", &C::EncPassword, NeverStored)
            .String("EncPasswordCipher", ReadWrite(&encipheredPassword, &setEncipheredPassword))
            .String("TaskFile", &C::TaskFile)
            .Boolean("TaskServiceMarkedToDelete", &C::TaskServiceMarkedToDelete);
    return published;
}

const PersistentClass<TOrvoFTPTaskStorage> &TOrvoFTPTaskStorage::Published()
{
    using C = TOrvoFTPTaskStorage;
    // Reading adds items with AddItem rather than Add: the ids come from the stream, and
    // LastUsedID keeps its stored value instead of rising with each item.
    static const PersistentClass<C> published =
        PersistentClass<C>("TOrvoFTPTaskStorage")
            .String("FileName", &C::FileName)
            .Integer("LastUsedID", &C::LastUsedID)
            .Collection("TaskList", &C::FTaskList, &TOrvoFTPTask::Published,
                        [](TOrvoFTPTaskList &AList) { return AList.AddItem(); });
    return published;
}

// The list points back at its storage to reach LastUsedID, so the storage has to outlive any use
// of the list.
TOrvoFTPTaskStorage::TOrvoFTPTaskStorage() : FTaskList(this) {}

QByteArray TOrvoFTPTaskStorage::SaveToBytes() const
{
    return WriteComponent(*this, Published());
}

bool TOrvoFTPTaskStorage::LoadFromBytes(const QByteArray &AData)
{
    // A failed read can leave part of the data in this storage; callers that need all or nothing
    // read into a temporary one first, as RefreshList and ReadTaskRecord do.
    return static_cast<bool>(ReadComponent(AData, *this, Published()));
}

bool TOrvoFTPTaskStorage::LoadFromFile(const QString &AFileName)
{
    try {
        QByteArray data;
        if (!readFile(AFileName, data) || !LoadFromBytes(data))
            return false;
        // Comes after a successful load, so a damaged file leaves the previous backup in place.
        // The bytes are those just parsed, not a second read of the file.
        copyToBak(AFileName, data);
        return true;
    } catch (...) {
        return false;
    }
}

void TOrvoFTPTaskStorage::SaveToFile(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return;
    try {
        const QString folder = QFileInfo(AFileName).path();
        if (!folder.isEmpty())
            QDir().mkpath(folder);
        // The bytes are complete before the write begins, so a failure while streaming leaves the
        // old file as it was.
        WriteFileAtomically(AFileName, SaveToBytes(), true);
    } catch (...) {
    }
}

// The file decides which tasks exist, while this list keeps the state of their runs. With tasks 1,
// 2 and 3 here and 2, 3 and 4 in the file, 1 is deleted, 2 and 3 take over the settings unless
// active or completed, and 4 is added.
bool TOrvoFTPTaskStorage::RefreshList(const QString &AFileName)
{
    QByteArray data;
    if (!readFile(AFileName, data))
        return false;
    TOrvoFTPTaskStorage stored;
    // A damaged file changes nothing and never becomes the backup.
    if (!stored.LoadFromBytes(data))
        return false;
    const TOrvoFTPTaskList &storedList = stored.TaskList();

    std::set<quint32> storedIDs;
    for (int i = 0; i < storedList.Count(); ++i)
        storedIDs.insert(storedList.Items(i)->TaskID);
    // Backwards, because Delete moves the later items down by one and a forward loop would skip
    // the next.
    for (int i = FTaskList.Count() - 1; i >= 0; --i) {
        if (!storedIDs.count(FTaskList.Items(i)->TaskID))
            FTaskList.Delete(i);
    }

    for (int i = 0; i < storedList.Count(); ++i) {
        const TOrvoFTPTask &from = *storedList.Items(i);
        const std::shared_ptr<TOrvoFTPTask> present = FTaskList.FindByTaskID(from.TaskID);
        if (!present) {
            // Add gives a provisional id and raises LastUsedID; AssignTo then puts the file's id
            // in its place.
            TOrvoFTPTask *added = FTaskList.Add();
            const TDateTime nextTime = added->NextTime;
            const bool marked = added->TaskServiceMarkedToDelete;
            from.AssignTo(*added);
            // The stored NextTime is not taken over: the task keeps the 0 it was created with,
            // which means no run until one is calculated.
            added->NextTime = nextTime;
            added->TaskServiceMarkedToDelete = marked;
            continue;
        }
        // An active task keeps the settings its thread is working with, and a completed one is
        // left as it ended.
        const TTaskStatus status = present->Status();
        if (status == TTaskStatus::tsCompleted || status == TTaskStatus::tsActive)
            continue;
        // NextTime, LastTime, the results and the log are not copied and stay as recorded in this
        // list.
        TOrvoFTPTask &to = *present;
        to.LocalName = from.LocalName;
        to.RemoteName = from.RemoteName;
        to.TaskType = from.TaskType;
        to.RemoteURL = from.RemoteURL;
        to.StartTime = from.StartTime;
        to.Comments = from.Comments;
        to.ScheduleTask = from.ScheduleTask;
        to.DaysInterval = from.DaysInterval;
        to.WeeksInterval = from.WeeksInterval;
        to.DaysOfTheWeek = from.DaysOfTheWeek;
        to.Months = from.Months;
        to.EveryDayOfMonth = from.EveryDayOfMonth;
        to.IsFolder = from.IsFolder;
        to.FileMask = from.FileMask;
        to.SendEMail = from.SendEMail;
        to.SynchroOptions = from.SynchroOptions;
        to.StartDate = from.StartDate;
        to.HasEndDate = from.HasEndDate;
        to.EndDate = from.EndDate;
        to.RepeatTask = from.RepeatTask;
        to.MinutesInterval = from.MinutesInterval;
        to.RepeatUntil = from.RepeatUntil;
        to.DeleteFileAfter = from.DeleteFileAfter;
        to.EncMethod = from.EncMethod;
        to.EncPassword = from.EncPassword;
        to.TaskFile = from.TaskFile;
        // tsDisabled is the one status taken from the file; a stored tsPending or tsFailed leaves
        // the present status alone.
        if (from.Status() == TTaskStatus::tsDisabled)
            to.SetStatus(TTaskStatus::tsDisabled);
    }
    copyToBak(AFileName, data);
    return true;
}

QByteArray TaskToStream(const TOrvoFTPTask &ATask)
{
    try {
        TOrvoFTPTaskStorage storage;
        // AssignTo replaces the id that Add gives by that of ATask, which TaskRecordCarries later
        // checks. TaskFile is set after it, on the copy only, so ATask keeps its own.
        TOrvoFTPTask *copy = storage.TaskList().Add();
        ATask.AssignTo(*copy);
        copy->TaskFile = GetServersFileName(true, false);
        return storage.SaveToBytes();
    } catch (...) {
        return {};
    }
}

void TaskFromStream(const QByteArray &AStream, TOrvoFTPTask &ATask)
{
    // A damaged record is not applied in part.
    if (const std::shared_ptr<TOrvoFTPTask> record = ReadTaskRecord(AStream))
        ATask.AssignFrom(*record);
}

std::shared_ptr<TOrvoFTPTask> ReadTaskRecord(const QByteArray &AStream)
{
    try {
        TOrvoFTPTaskStorage storage;
        // Only the first task counts. The shared pointer keeps it alive when the temporary storage
        // goes at the end of the block.
        if (storage.LoadFromBytes(AStream) && storage.TaskList().Count() > 0)
            return storage.TaskList().Shared(0);
    } catch (...) {
    }
    return nullptr;
}

bool TaskRecordCarries(const QByteArray &AStream, quint32 ATaskID)
{
    const std::shared_ptr<TOrvoFTPTask> record = ReadTaskRecord(AStream);
    return record && record->TaskID == ATaskID;
}

TOrvoFTPTaskStorage &GlobalTaskStorage()
{
    // Created on the first call, so it is ready whenever it is asked for, and empty until a load
    // or refresh fills it.
    static TOrvoFTPTaskStorage storage;
    return storage;
}
