#pragma once
// Offers to open the server addresses ("ftp://", "ftps://", "ftpes://", "sftp://") the user
// copies while the main window is active. It only asks: the address goes to the quick-connection
// question, and only its answer connects.
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

/// The address the program itself last put on the clipboard; the monitor ignores it once.
extern QString LastCopiedURL;

class TClipboardMonitor : public QObject
{
public:
    /// AConnect connects to the answered address, with the download flag of the question.
    TClipboardMonitor(QWidget *AWindow, std::function<void(const QString &, bool)> AConnect);

    /// Starts or stops watching the clipboard.
    void Hook();
    void Unhook();
    bool ClipboardHooked() const { return FHooked; }
    /// Joins when g_MonitorClipboard is on, leaves when it is off.
    void FollowSetting();
    const QString &LastClipboardURL() const { return FLastClipboardURL; }

    /// The clipboard changed.
    void ClipboardChanged();

private:
    QWidget *FWindow;
    std::function<void(const QString &, bool)> FConnect;
    bool FHooked = false;
    QString FLastClipboardURL;
};
