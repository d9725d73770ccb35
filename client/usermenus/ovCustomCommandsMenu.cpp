/*
 * Puts the user's stored commands into a submenu and sends the chosen one, or a line typed by
 * hand, to the server. The submenu has to be created before it can be filled, because filling
 * finds it by object name and gives up when it is not there. A click carries an index; the handler
 * reads that command, takes the folder and file from the remote pane and has the macros expanded
 * into one line. Stored and typed commands both end in SendRawCommand, which checks the line
 * before the storage gets it.
 */
#include "client/usermenus/ovCustomCommandsMenu.h"

#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/options/ovShortCuts.h"
#include "engine/customcommands/ovCustomCommands.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>

namespace {

QString CustomCommandCaption()
{
    return MainText("IDS_5", "Custom command");
}

QMenu *CustomCommandsMenuOf(const TfrmFTPTrakonMain &AForm)
{
    // Found by the object name that CreateCustomCommandsMenu gives to the submenu's own action, so
    // both names must stay the same.
    const QAction *item = AForm.findChild<QAction *>(QStringLiteral("miCustom"));
    return item ? item->menu() : nullptr;
}

// The caption of the file list's current row while it is selected; empty without one.
QString SelectedRowCaption(const TRemoteExplorer &APane)
{
    const TSortListView *files = APane.Files();
    const QModelIndex current = files->currentIndex();
    const TRemoteFileListModel::TRows rows = APane.ActivePage()->FileRows()->Rows();
    // The current index can outlive its selection, so both are asked for. The row is also checked
    // against the page's rows, which are read separately from the view's index.
    if (!current.isValid() || !files->selectionModel()->isSelected(current) || size_t(current.row()) >= rows.size())
        return QString();
    return rows[size_t(current.row())].Caption;
}

bool HoldsLineBreakOrNul(const QString &AText)
{
    return AText.contains(u'\r') || AText.contains(u'\n') || AText.contains(QChar(0));
}

} // namespace

QString CustomCommandLine(const TCustomCommandItem &ACommand, const TCustomCommandPlace &APlace,
                          const std::function<QString()> &APrompt)
{
    QString line = ACommand.Command.trimmed();
    QString params = ACommand.Params.trimmed();
    if (line.isEmpty() || params.isEmpty())
        return line;
    const QString folder = RemoteFolderPrefix(APlace.Folder);
    // Every macro starts a part of its own.
    params.replace(u'$', QStringLiteral("\n$"));
    // With command "SITE", folder prefix "/pub/", file "a.txt" and parameters "-v $PATHsub $FILE",
    // the parts are "-v", "$PATHsub" and "$FILE", and the line becomes "SITE -v /pub/sub
    // /pub/a.txt". Text right behind a macro stays joined to it; a blank in front of a macro is
    // trimmed off and put back when the parts are joined.
    for (QString part : params.split(u'\n')) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        // One macro per part: what it becomes is not read for macros again.
        if (part.contains(QLatin1String("$FILE"), Qt::CaseInsensitive))
            part.replace(QLatin1String("$FILE"), folder + APlace.FileCaption, Qt::CaseInsensitive);
        else if (part.contains(QLatin1String("$PATH"), Qt::CaseInsensitive))
            part.replace(QLatin1String("$PATH"), folder, Qt::CaseInsensitive);
        else if (part.contains(QLatin1String("$PROMPT"), Qt::CaseInsensitive))
            part.replace(QLatin1String("$PROMPT"), APrompt(), Qt::CaseInsensitive);
        line += u' ' + part;
    }
    return line;
}

void CreateCustomCommandsMenu(TfrmFTPTrakonMain &AForm)
{
    QAction *userCommand = AForm.findChild<QAction *>(QStringLiteral("aCustomCommand"));
    auto *transfer = AForm.findChild<QMenu *>(QStringLiteral("mnuTransfer"));
    if (!userCommand || !transfer)
        return;
    QObject::connect(userCommand, &QAction::triggered, &AForm,
                     [&AForm] { SwallowExceptions([&AForm] { ExecuteUserCommand(AForm); }); });
    auto *menu = new QMenu(QStringLiteral("Custom co&mmand"), transfer);
    menu->menuAction()->setObjectName(QStringLiteral("miCustom"));
    // The submenu takes the position of the plain command, which must still be in the menu here to
    // serve as the anchor. Removing it afterwards takes it out of this menu without deleting it;
    // BuildCustomCommandsMenu adds it to the submenu.
    transfer->insertMenu(userCommand, menu);
    transfer->removeAction(userCommand);
}

void BuildCustomCommandsMenu(TfrmFTPTrakonMain &AForm)
{
    QMenu *menu = CustomCommandsMenuOf(AForm);
    QAction *userCommand = AForm.findChild<QAction *>(QStringLiteral("aCustomCommand"));
    if (!menu || !userCommand)
        return;
    // Frees the entries of the last build; the window's own action stays.
    menu->clear();
    const TCustomCommands &commands = AForm.CCContainer().Commands();
    for (int i = 0; i < commands.Count(); ++i) {
        const TCustomCommandItem *command = commands.Items(i);
        // The number is filled in first, so a "%1" within the title cannot be taken for a
        // placeholder. From the tenth entry on ("&10") the access key is the first digit of the
        // number.
        QAction *entry = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(command->Title()));
        entry->setShortcut(ShortCutToKeySequence(command->ShortCut));
        // The entry keeps the index and no pointer to the command; CustomCommandClick checks it
        // against the list as it stands at the time of the click.
        QObject::connect(entry, &QAction::triggered, &AForm,
                         [&AForm, i] { SwallowExceptions([&AForm, i] { CustomCommandClick(AForm, i); }); });
    }
    menu->addSeparator();
    // Clearing the menu took this action out as well, so each build has to add it again at the
    // end.
    menu->addAction(userCommand);
}

void CustomCommandClick(TfrmFTPTrakonMain &AForm, int AIndex)
{
    const TCustomCommands &commands = AForm.CCContainer().Commands();
    if (AIndex < 0 || AIndex >= commands.Count())
        return;
    const TCustomCommandItem &command = *commands.Items(AIndex);
    const TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomCommandPlace place;
    place.Folder = GetRelativeDirectory(pane.Dirs()->currentItem());
    // A right-button press on the tree's node means the folder, not the list's row.
    if (pane.Dirs()->property("Tag").toInt() != 1)
        place.FileCaption = SelectedRowCaption(pane);
    // The question is put while the line is being built, and once for each part with "$PROMPT":
    // parameters with two of them ask twice, and those without never ask.
    const QString line = CustomCommandLine(command, place, [&command] {
        QString value;
        const bool entered = Dialogs().InputQuery(CustomCommandCaption() + u' ' + command.Title(),
                                                  MainText("strEnterTheParameter", "Enter the parameter:"), value);
        // A cancelled question counts as an empty answer and does not stop the command.
        return entered ? value : QString();
    });
    if (!line.isEmpty())
        SendRawCommand(AForm, line);
}

void ExecuteUserCommand(TfrmFTPTrakonMain &AForm)
{
    QString line;
    if (Dialogs().InputQuery(CustomCommandCaption(), MainText("IDS_6", "Enter a server command:"), line)
        && !line.isEmpty())
        SendRawCommand(AForm, line);
}

void SendRawCommand(TfrmFTPTrakonMain &AForm, const QString &ALine)
{
    TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    if (!storage)
        return;
    // A line break would let a file name or a typed value add commands of its own.
    if (HoldsLineBreakOrNul(ALine)) {
        Dialogs().MessageDlg(MainText("strRawCommandRefused",
                                      "The command was not sent: it holds a line break or a NUL character."),
                             TMsgDlgType::mtWarning, mbOK, 0);
        return;
    }
    // Only the FTP kinds take raw commands.
    auto *ftp = dynamic_cast<TFTPFileStorage *>(storage);
    // The cast gives null for other storages, and the tests run from left to right, so the later
    // ones are not reached with a null pointer.
    const bool goesOut = ftp && ftp->IsFtpKind() && ftp->Connected();
    // Quote() takes no argument: the line is placed in the storage's local file name before the
    // call. It is emptied on both ways out, so that no later operation finds a command there in
    // place of a file name.
    storage->SetLocalFileName(ALine);
    try {
        if (goesOut)
            ftp->Quote();
    } catch (...) {
        storage->SetLocalFileName(QString());
        throw;
    }
    // An exception from Quote() has already left through the rethrow above, so a failed command
    // does not reach the log entry below.
    storage->SetLocalFileName(QString());
    // Logged on the kinds without raw commands too, as their users have always seen it.
    AForm.AddSimpleLogEvent(FormatText(MainText("IDS_102", "Sent %s command to server"), {ALine}));
}
