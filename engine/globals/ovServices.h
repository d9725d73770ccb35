#pragma once
// What the engine asks of the main window: the interfaces its main form implements and the
// program-wide main form itself. The service program and the tests have no main form, so every
// question answers "not supported" (null) and the caller goes on without.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TlsCertificateInfo;
class TCustomRemoteFileStorage;
class TLangDispatcher;   // the program's language choice (ovLangDispatcher.h)
struct TImageList;       // toolbar images of one size (client)

/// A protocol-log line; the handler may change the text.
using TFtpDisplay = std::function<void(QObject *Sender, QString &Msg)>;
/// Transfer progress in bytes; setting Abort stops the transfer.
using TFtpProgress64 = std::function<void(QObject *Sender, qint64 Count, bool &Abort)>;
using TORequestDone = std::function<void(QObject *Sender, quint16 Error)>;
using TSessionClosed = std::function<void(QObject *Sender, quint16 ErrCode)>;
using TSessionConnected = std::function<void(QObject *Sender, quint16 ErrCode)>;
/// An SSH host key to accept or refuse.
using THostFingerprintEvent = std::function<void(QObject *Sender, const QString &Fingerprint, bool &Accept)>;
/// The verification result of a TLS peer (1 accepted) that the handler may change.
using TSslVerifyPeerEvent = std::function<void(QObject *Sender, int &Ok, const TlsCertificateInfo &Cert)>;

/// The main form's handlers that every storage it owns takes over.
class IMainRemoteFileStorageEvents
{
public:
    virtual ~IMainRemoteFileStorageEvents() = default;
    virtual TFtpDisplay StorageDisplay() const = 0;
    virtual THostFingerprintEvent StorageHostFingerprint() const = 0;
    virtual TFtpProgress64 StorageProgress() const = 0;
    virtual TORequestDone StorageRequestDone() const = 0;
    virtual TSessionClosed StorageSessionClosed() const = 0;
    virtual TSessionConnected StorageSessionConnected() const = 0;
    virtual TSslVerifyPeerEvent StorageSslVerifyPeer() const = 0;
};

/// The protocol log and the simple log of the main window.
class IMainLogging
{
public:
    virtual ~IMainLogging() = default;
    /// A protocol-log line of a storage; also kept in the site's log when it keeps one.
    virtual void AddLogEvent(TCustomRemoteFileStorage *AStorage, const QString &AText) = 0;
    virtual void AddLogEvent(const QString &AText) = 0;
    virtual void AddSimpleLogEvent(const QString &AText) = 0;
};

/// The main form's translation component: texts by translation id in the active language
/// (TLangComponent in ovLangDispatcher.h).
class TTranslations
{
public:
    virtual ~TTranslations() = default;
    /// The text of the id; ADefault when the table has none.
    virtual QString GetText(const QString &AId, const QString &ADefault) const = 0;
    /// The captions of the dialog buttons OK and Cancel.
    virtual QString OkCaption() const = 0;
    virtual QString CancelCaption() const = 0;
};

/// The main form's translations.
class IMainTranslations
{
public:
    virtual ~IMainTranslations() = default;
    virtual TTranslations *Lang() const = 0;
    virtual TLangDispatcher *LangDispatcher() const = 0;
};

/// The script recorder of the main form.
class IMainRecording
{
public:
    virtual ~IMainRecording() = default;
    virtual QStringList *RecordingScript() = 0;
    virtual bool RecordingStarted() const = 0;
    virtual void SetRecordingStarted(bool AValue) = 0;
};

/// The toolbar images of the main form.
class IMainImages
{
public:
    virtual ~IMainImages() = default;
    virtual TImageList *LargeImages() const = 0;
    virtual TImageList *SmallImages() const = 0;
};

/// The program's main form; null in the service program and in tests.
QObject *MainForm();
/// Set by the client when its main form exists, cleared before it goes.
void SetMainForm(QObject *AMainForm);

/// The main form's translation component; without a main form (the service, tests) the program's
/// own, so texts come in the active language everywhere. Never null.
TTranslations *MainLang();
/// The text of a translation id in the active language; AEnglish when the table has none.
QString MainText(const QString &AId, const QString &AEnglish);
/// The same for an id and English text written in the code.
inline QString MainText(const char *AId, const char *AEnglish)
{
    return MainText(QLatin1String(AId), QString::fromUtf8(AEnglish));
}

/// The interface when the object implements it; null for no object or "not supported".
template <class I>
I *Supports(QObject *AObject)
{
    return dynamic_cast<I *>(AObject);
}
