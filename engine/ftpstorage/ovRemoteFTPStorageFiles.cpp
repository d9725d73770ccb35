#include "engine/ftpstorage/ovRemoteFTPStorage.h"

#include "engine/ftpstorage/ovRemoteFTPStorageTransfer.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/storage/ovPermissionValue.h"

#include <algorithm>

#define ORVO_FTP_VERB(Name)                                                                                            \
    bool TFTPFileStorage::Name()                                                                                       \
    {                                                                                                                  \
        return IsFtpKind() && FFTP->Name();                                                                            \
    }

ORVO_FTP_VERB(Dele)
ORVO_FTP_VERB(Ren)
ORVO_FTP_VERB(Rmd)
ORVO_FTP_VERB(Quote)
ORVO_FTP_VERB(TypeSet)

#undef ORVO_FTP_VERB

bool TFTPFileStorage::Mkd()
{
    // A folder that is there already is no error.
    if (!IsFtpKind())
        return false;
    return FFTP->Mkd() || FFTP->LastResponse().contains(QLatin1String(" exists"));
}

bool TFTPFileStorage::Prot()
{
    if (!IsFtpKind())
        return false;
    FFTP->SetProtLevel(QStringLiteral("P"));
    return FFTP->Prot();
}

bool TFTPFileStorage::DeleteFile(const QString &AFileName)
{
    TStorageNamesKeeper names(*this);
    SetHostFileName(AFileName);
    return Dele();
}

bool TFTPFileStorage::RenameFile(const QString &AFileName, const QString &ANewFileName)
{
    TStorageNamesKeeper names(*this);
    SetHostFileName(AFileName);
    SetLocalFileName(ANewFileName);
    return Ren();
}

bool TFTPFileStorage::MakeDirectory(const QString &ADirName)
{
    return InParentDirectory(ADirName, [this] { return Mkd(); });
}

bool TFTPFileStorage::RemoveDirectory(const QString &ADirName)
{
    return InParentDirectory(ADirName, [this] { return Rmd(); });
}

TFileTransferResult TFTPFileStorage::Download(const TFileTransferRequest &ARequest)
{
    return Transfer(ARequest, false);
}

TFileTransferResult TFTPFileStorage::Upload(const TFileTransferRequest &ARequest)
{
    return Transfer(ARequest, true);
}

TFileTransferResult TFTPFileStorage::Transfer(const TFileTransferRequest &ARequest, bool AUpload)
{
    TFileTransferResult result;
    {
        // The caller's names stay as they were: a transfer only borrows them.
        TStorageNamesKeeper names(*this, true);
        if (!IsFtpKind())
            return {};
        // On a VMS server the transfer changes into the file's folder and names the file alone.
        TFileTransferRequest request = ARequest;
        request.IsVMS = request.IsVMS || FIsVMS;
        result = TFtpFileTransfer(*this, request, AUpload).Run();
    }
    // A transfer cut short leaves its request running: a late reply to it must not open the file
    // of the name just put back (a download's target cut to nothing, a shared part file made anew).
    if (FFTP)
        FFTP->SetLocalFileName(QString());
    return result;
}

TFileTransferResult TFTPFileStorage::FieldsTransfer(bool AResume)
{
    return Transfer({.RemoteFile = FHostFileName, .LocalFile = FLocalFileName, .Resume = AResume, .Binary = FBinary},
                    false);
}

bool TFTPFileStorage::Get()
{
    return FieldsTransfer(false).Ok;
}

bool TFTPFileStorage::RestGet()
{
    return FieldsTransfer(true).Ok;
}

bool TFTPFileStorage::DownloadFile(const QString &AFileName, const QString &ALocalFileName)
{
    return Download({.RemoteFile = AFileName, .LocalFile = ALocalFileName, .Binary = FBinary}).Ok;
}

bool TFTPFileStorage::UploadFile(const QString &ALocalFileName, const QString &AFileName)
{
    return Upload({.RemoteFile = AFileName, .LocalFile = ALocalFileName, .Binary = FBinary}).Ok;
}

bool TFTPFileStorage::Size()
{
    if (!IsFtpKind())
        return false;
    const bool result = FFTP->Size();
    if (result) {
        FSizeResult = FFTP->SizeResult();
        // The next binary download of this file must bring exactly that many bytes, even when
        // the server ends it with 226.
        FFTP->SetExpectedSize(FSizeResult);
    }
    return result;
}

bool TFTPFileStorage::MDTM()
{
    if (!IsFtpKind())
        return false;
    const bool result = FFTP->Mdtm();
    if (result)
        FRemFileDT = FFTP->RemFileDT();
    return result;
}

qint32 TFTPFileStorage::XCRC()
{
    if (FProtocol != TRemoteConnectionProtocol::rcpFTP || FHostFileName.isEmpty())
        return 0;
    const QString localFileName = FFTP->LocalFileName();
    bool sent = false;
    try {
        FFTP->SetLocalFileName(QStringLiteral("XCRC ") + FHostFileName);
        sent = Quote();
    } catch (...) {
        FFTP->SetLocalFileName(localFileName);
        throw;
    }
    FFTP->SetLocalFileName(localFileName);
    if (!sent || FFTP->StatusCode() != 250)
        return 0;
    const QString reply = FFTP->LastResponse().trimmed();
    bool ok = false;
    const qint32 crc = reply.mid(reply.lastIndexOf(u' ') + 1).toInt(&ok, 10);
    return ok ? crc : 0;
}

bool IsPermissionValue(const QString &AValue)
{
    if (AValue.isEmpty() || AValue.size() > 3)
        return false;
    return std::all_of(AValue.begin(), AValue.end(), [](QChar ADigit) { return ADigit >= u'0' && ADigit <= u'7'; });
}

bool TFTPFileStorage::chmod(const TRemoteAttributes &AAttributes)
{
    // Whoever asks, a value that is no mode never reaches the server.
    if (!IsPermissionValue(AAttributes.Permissions))
        return false;
    if (!IsFtpKind())
        return false;
    SetLocalFileName(FormatText(MainText(QStringLiteral("strSC_23"), QStringLiteral("SITE chmod %s %s")),
                                {AAttributes.Permissions, FHostFileName}));
    return Quote();
}
