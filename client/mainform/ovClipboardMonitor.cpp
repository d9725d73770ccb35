/*
 * Watches the clipboard and turns a copied server address into a connection, once the user agrees.
 * FollowSetting attaches or detaches the change signal; each change then passes through the
 * filters in ClipboardChanged before the question is asked. Two remembered addresses, the last one
 * offered and the last one the program copied itself, keep the same text from being asked about
 * needlessly.
 */
#include "client/mainform/ovClipboardMonitor.h"

#include "dialogs/common/ovDialogs.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovServerAddress.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QWidget>

QString LastCopiedURL;

namespace {

// The text starts with an address of a protocol we speak; other links (a web page) are not ours.
bool OffersAddress(const QString &AText)
{
    const TServerAddress address = ParseServerAddress(AText);
    // The scheme must be spelled out at the very start, so an address in the middle of a sentence
    // does not count.
    return address.KnownScheme && AText.startsWith(address.Scheme + QLatin1String("://"), Qt::CaseInsensitive);
}

} // namespace

TClipboardMonitor::TClipboardMonitor(QWidget *AWindow, std::function<void(const QString &, bool)> AConnect)
    : QObject(AWindow), FWindow(AWindow), FConnect(std::move(AConnect))
{
}

void TClipboardMonitor::Hook()
{
    // A second connect would run the handler twice for each change.
    if (FHooked)
        return;
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TClipboardMonitor::ClipboardChanged);
    FHooked = true;
}

void TClipboardMonitor::Unhook()
{
    if (!FHooked)
        return;
    disconnect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TClipboardMonitor::ClipboardChanged);
    FHooked = false;
}

void TClipboardMonitor::FollowSetting()
{
    if (g_MonitorClipboard)
        Hook();
    else
        Unhook();
}

void TClipboardMonitor::ClipboardChanged()
{
    try {
        if (!g_MonitorClipboard)
            return;
        const QMimeData *data = QApplication::clipboard()->mimeData();
        if (!data || !data->hasText())
            return;
        const QString text = data->text();
        // Skips changes made while another program or a dialog has the focus, and an address equal
        // to the last one offered. Copying A, A, B, A therefore asks three times: for A, B and A.
        if (!OffersAddress(text) || QApplication::activeWindow() != FWindow
            || text.compare(FLastClipboardURL, Qt::CaseInsensitive) == 0)
            return;
        if (text.compare(LastCopiedURL, Qt::CaseInsensitive) == 0) {
            // Cleared on first sight, so the user copying the same address afterwards does get the
            // question.
            LastCopiedURL.clear();
            return;
        }
        // Stored before the question, so an address the user turns down, or whose connecting
        // throws, is not offered again on the next copy.
        FLastClipboardURL = text;
        bool download = false;
        const QString url = Dialogs().ExecuteOpenURLDialog(text, download);
        if (!url.isEmpty() && FConnect)
            FConnect(url, download);
    } catch (...) {
        // A clipboard the monitor cannot read or a failing connect never reaches the event loop.
    }
}
