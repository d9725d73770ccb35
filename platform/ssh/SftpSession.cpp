/*
 * Wraps libssh's blocking SFTP calls for one session and turns each outcome into a bool, with the
 * code and text of a failure kept in FErrorCode and FError. Open has to succeed first; without
 * FSftp the operations fail as not connected. Paths leave as bytes through SftpPathBytes, and the
 * server's names come back as text. The libssh request itself runs inside FSsh.Call, while its
 * result is recorded after Call returns. Run and PathAnswer hold the steps shared by operations
 * that differ only in the call they make.
 */
#include "platform/ssh/SftpSession.h"

#include "platform/ssh/SftpNames.h"
#include "platform/ssh/SftpReadChannel.h"
#include "platform/ssh/SftpWriteChannel.h"
#include "platform/ssh/SshSession.h"

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <memory>

namespace {

using TAttributes = std::unique_ptr<sftp_attributes_struct, decltype(&sftp_attributes_free)>;

// Codes not listed, SSH_FX_FAILURE among them, get the general text, so a message never ends
// empty.
QString statusText(int status)
{
    switch (status) {
    case SSH_FX_EOF: return QStringLiteral("End of file");
    case SSH_FX_NO_SUCH_FILE: return QStringLiteral("No such file");
    case SSH_FX_PERMISSION_DENIED: return QStringLiteral("Permission denied");
    case SSH_FX_BAD_MESSAGE: return QStringLiteral("Bad message");
    case SSH_FX_NO_CONNECTION: return QStringLiteral("No connection");
    case SSH_FX_CONNECTION_LOST: return QStringLiteral("Connection lost");
    case SSH_FX_OP_UNSUPPORTED: return QStringLiteral("Operation not supported");
    case SSH_FX_INVALID_HANDLE: return QStringLiteral("Invalid handle");
    case SSH_FX_NO_SUCH_PATH: return QStringLiteral("No such path");
    case SSH_FX_FILE_ALREADY_EXISTS: return QStringLiteral("File already exists");
    case SSH_FX_WRITE_PROTECT: return QStringLiteral("Write protected");
    case SSH_FX_NO_MEDIA: return QStringLiteral("No media");
    default: return QStringLiteral("Failure");
    }
}

TSftpEntry::TKind kindOf(quint8 type)
{
    switch (type) {
    case SSH_FILEXFER_TYPE_REGULAR: return TSftpEntry::TKind::File;
    case SSH_FILEXFER_TYPE_DIRECTORY: return TSftpEntry::TKind::Directory;
    case SSH_FILEXFER_TYPE_SYMLINK: return TSftpEntry::TKind::Link;
    case SSH_FILEXFER_TYPE_SPECIAL: return TSftpEntry::TKind::Special;
    default: return TSftpEntry::TKind::Unknown;
    }
}

// Copies all it needs, so the caller may free the attributes right afterwards.
TSftpEntry entryOf(const sftp_attributes_struct &attributes)
{
    TSftpEntry entry;
    // The name can be null, as when a single path was asked about; Attributes then fills it in
    // from the path.
    entry.Name = SftpNameText(attributes.name ? attributes.name : "");
    entry.Kind = kindOf(attributes.type);
    entry.Size = attributes.size;
    entry.Uid = attributes.uid;
    entry.Gid = attributes.gid;
    // Drops the file type bits: 0100644 becomes 0644. The kind comes from the type field instead.
    entry.Permissions = attributes.permissions & 07777;
    // Version 3 servers send 32-bit times; version 4 and later fill the 64-bit fields.
    entry.AccessTime = attributes.atime64 ? qint64(attributes.atime64) : qint64(attributes.atime);
    entry.ModificationTime = attributes.mtime64 ? qint64(attributes.mtime64) : qint64(attributes.mtime);
    return entry;
}

} // namespace

TSftpSession::TSftpSession(TSshSession &ssh) : FSsh(ssh)
{
    FSsh.Attach(this);
}

TSftpSession::~TSftpSession()
{
    // Close frees the channels through FSsh, so it runs while this session is still attached.
    Close();
    FSsh.Detach(this);
}

// Walks libssh's own queue of the session outside FSsh.Call, so no call may be running meanwhile.
// A closed session counts 0.
int TSftpSession::UnclaimedAnswersForTests() const
{
    int count = 0;
    for (sftp_request_queue queued = FSftp ? FSftp->queue : nullptr; queued; queued = queued->next)
        ++count;
    return count;
}

// Returns true, as Fail returns false, so that a method can record its outcome and return it in
// one statement.
bool TSftpSession::Succeeded()
{
    FErrorCode = 0;
    FError.clear();
    return true;
}

// Reads the status of the last request on FSftp, so it has to come before another request replaces
// it. "Cannot delete a" with status 2 becomes "Cannot delete a: No such file" and code 2. Without
// an open session there is no status to read, and the code is -1.
bool TSftpSession::Fail(const QString &what)
{
    const int status = FSftp ? sftp_get_error(FSftp) : SSH_FX_OK;
    if (status != SSH_FX_OK) {
        FErrorCode = status;
        FError = QStringLiteral("%1: %2").arg(what, statusText(status));
    } else {
        // No SFTP status: the connection itself failed.
        FErrorCode = -1;
        const char *detail = FSsh.Handle() ? ssh_get_error(FSsh.Handle()) : "";
        FError = *detail ? QStringLiteral("%1: %2").arg(what, QString::fromUtf8(detail)) : what;
    }
    return false;
}

// For a failure whose code the caller has worked out itself; libssh is not asked.
bool TSftpSession::FailLocally(int code, const QString &what)
{
    FErrorCode = code;
    FError = what;
    return false;
}

bool TSftpSession::Open()
{
    // A second Open starts afresh, dropping the old session with its reader and writer.
    Close();
    if (!FSsh.IsConnected())
        return Fail(QStringLiteral("Not connected"));
    sftp_session sftp = sftp_new(FSsh.Handle());
    if (!sftp)
        return Fail(QStringLiteral("Cannot open the SFTP channel"));
    int rc = SSH_ERROR;
    FSsh.Call([&] { rc = sftp_init(sftp); });
    if (rc != SSH_OK) {
        // FSftp is still null here, so the Fail below takes its text from the SSH session and does
        // not touch the freed one.
        sftp_free(sftp);
        return Fail(QStringLiteral("The server refused the SFTP subsystem"));
    }
    FSftp = sftp;
    // A refusal holds only for the session it was met in; a new one may try the pipelined channels
    // again.
    FReaderRefused = false;
    FWriterRefused = false;
    return Succeeded();
}

void TSftpSession::Close()
{
    if (!FSftp)
        return;
    sftp_session sftp = FSftp;
    // The members are emptied before Call, because the owning thread pumps its events during it: a
    // handler that runs then finds the session closed, and a nested Close returns at once.
    FSftp = nullptr;
    std::unique_ptr<TSftpReadChannel> reader = std::move(FReader);
    std::unique_ptr<TSftpWriteChannel> writer = std::move(FWriter);
    // Freeing a channel can write to the connection, so it is done inside Call like the other
    // libssh work. The locals are captured by reference and outlive it, since Call blocks.
    FSsh.Call([sftp, &reader, &writer] {
        reader.reset();
        writer.reset();
        sftp_free(sftp);
    });
}

bool TSftpSession::ListDirectory(const QString &path, QList<TSftpEntry> &entries)
{
    entries.clear();
    if (!FSftp)
        return Fail(QStringLiteral("Not connected"));
    const QByteArray name = SftpPathBytes(path);
    bool ok = false;
    // ok stays false when the folder cannot be opened, so that case and a broken listing share the
    // failure path below.
    FSsh.Call([&] {
        sftp_dir dir = sftp_opendir(FSftp, name.constData());
        if (!dir)
            return;
        while (sftp_attributes attributes = sftp_readdir(FSftp, dir)) {
            entries.append(entryOf(*attributes));
            sftp_attributes_free(attributes);
        }
        // sftp_readdir returns null at the end and on an error alike; only this tells them apart,
        // and it must be asked before sftp_closedir frees dir.
        ok = sftp_dir_eof(dir);
        sftp_closedir(dir);
    });
    if (!ok) {
        // Entries read before the error are dropped, so a caller never takes part of a folder for
        // the whole.
        entries.clear();
        return Fail(QStringLiteral("Cannot list %1").arg(path));
    }
    return Succeeded();
}

bool TSftpSession::RealPath(const QString &path, QString &resolved)
{
    return PathAnswer(QStringLiteral("Cannot resolve %1"), sftp_canonicalize_path, path, resolved);
}

bool TSftpSession::Attributes(const QString &path, bool followLinks, TSftpEntry &entry)
{
    if (!FSftp)
        return Fail(QStringLiteral("Not connected"));
    const QByteArray name = SftpPathBytes(path);
    sftp_attributes attributes = nullptr;
    FSsh.Call([&] {
        // The answer is only fetched here; it is turned into an entry after Call, on the calling
        // thread.
        attributes = followLinks ? sftp_stat(FSftp, name.constData()) : sftp_lstat(FSftp, name.constData());
    });
    if (!attributes)
        return Fail(QStringLiteral("Cannot read the attributes of %1").arg(path));
    const TAttributes owned(attributes, &sftp_attributes_free);
    entry = entryOf(*owned);
    // Takes the last component: "/home/a.txt" gives "a.txt", while a path ending in a slash leaves
    // the name empty.
    if (entry.Name.isEmpty())
        entry.Name = path.section(QLatin1Char('/'), -1);
    return Succeeded();
}

bool TSftpSession::LinkTarget(const QString &path, QString &target)
{
    return PathAnswer(QStringLiteral("Cannot read the link %1"), sftp_readlink, path, target);
}

// failure carries a %1 for the path. answer is written only on success and otherwise keeps its old
// value.
bool TSftpSession::PathAnswer(const QString &failure, char *(*call)(sftp_session_struct *, const char *),
                              const QString &path, QString &answer)
{
    if (!FSftp)
        return Fail(QStringLiteral("Not connected"));
    const QByteArray name = SftpPathBytes(path);
    char *text = nullptr;
    FSsh.Call([&] { text = call(FSftp, name.constData()); });
    if (!text)
        return Fail(failure.arg(path));
    answer = SftpPathText(text);
    // libssh allocated the text and has to free it; answer holds its own copy by now.
    ssh_string_free_char(text);
    return Succeeded();
}

// work runs inside FSsh.Call and gets a pointer that is valid only until it returns.
bool TSftpSession::Run(const QString &failure, const std::function<int(const char *path)> &work, const QString &path)
{
    if (!FSftp)
        return Fail(QStringLiteral("Not connected"));
    const QByteArray name = SftpPathBytes(path);
    // Starts as an error, so only work that ran and returned SSH_OK counts as success.
    int rc = SSH_ERROR;
    FSsh.Call([&] { rc = work(name.constData()); });
    return rc == SSH_OK ? Succeeded() : Fail(failure.arg(path));
}

bool TSftpSession::RemoveFile(const QString &path)
{
    return Run(QStringLiteral("Cannot delete %1"), [this](const char *name) { return sftp_unlink(FSftp, name); }, path);
}

bool TSftpSession::Rename(const QString &oldPath, const QString &newPath)
{
    // Run converts a single path, the old one, which is also the one a failure names; the new one
    // is converted here and lives until Run returns.
    const QByteArray target = SftpPathBytes(newPath);
    return Run(QStringLiteral("Cannot rename %1"),
               [&](const char *name) { return sftp_rename(FSftp, name, target.constData()); }, oldPath);
}

// Run records the plain outcome first; if the folder turns out to exist, the error is then
// replaced by a clearer one.
bool TSftpSession::MakeDirectory(const QString &path)
{
    bool exists = false;
    const bool made = Run(QStringLiteral("Cannot create %1"),
                          [&](const char *name) {
                              const int rc = sftp_mkdir(FSftp, name, 0755);
                              // The status is read before the lstat, which is a request of its
                              // own. The check sits inside work so that it, too, runs within the
                              // call.
                              if (rc != SSH_OK && sftp_get_error(FSftp) == SSH_FX_FAILURE) {
                                  // Version 3 servers answer a plain failure for a folder that is there.
                                  const TAttributes attributes(sftp_lstat(FSftp, name), &sftp_attributes_free);
                                  // Since lstat does not follow links, a link to a folder does not
                                  // count as a folder here, nor does a file of that name.
                                  exists = attributes && attributes->type == SSH_FILEXFER_TYPE_DIRECTORY;
                              }
                              return rc;
                          },
                          path);
    // Only the code and text change, from the general failure (4) to SSH_FX_FILE_ALREADY_EXISTS
    // (11); made is false already.
    if (exists)
        FailLocally(SSH_FX_FILE_ALREADY_EXISTS, QStringLiteral("Cannot create %1: %2").arg(path, statusText(SSH_FX_FILE_ALREADY_EXISTS)));
    return made;
}

bool TSftpSession::RemoveDirectory(const QString &path)
{
    return Run(QStringLiteral("Cannot remove %1"), [this](const char *name) { return sftp_rmdir(FSftp, name); }, path);
}

bool TSftpSession::SetPermissions(const QString &path, quint32 permissions)
{
    return Run(QStringLiteral("Cannot change the permissions of %1"),
               [&](const char *name) {
                   // Zeroed, with the permissions flag alone set, so that size, owner and times
                   // are not sent and stay as they are on the server.
                   sftp_attributes_struct attributes{};
                   attributes.flags = SSH_FILEXFER_ATTR_PERMISSIONS;
                   // Type bits from a full mode are cut off: 0100755 is sent as 0755.
                   attributes.permissions = permissions & 07777;
                   return sftp_setstat(FSftp, name, &attributes);
               },
               path);
}
