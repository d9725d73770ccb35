// The four conflict dialogs: the choice selected at first, the answers with and without the box
// for all conflicts, a question the program's end leaves unanswered, and the lines they show.
#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovFileTypeIcon.h"
#include "dialogs/transfers/ovMoveOverwriteFile.h"
#include "dialogs/transfers/ovMoveOverwriteFolder.h"
#include "dialogs/transfers/ovOverwriteFile.h"
#include "dialogs/transfers/ovOverwriteFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the four conflict dialogs from one set of sample data and checks the choice they start
// with, the buttons and lines they show, and the result they end with. Most tests never show the
// dialog: they click its buttons directly and read result(). The unanswered question is the
// exception and runs through Dialogs().ConflictDialog with its modal wait. The last test concerns
// file type icons and temporarily replaces the application's icon theme. Tests that run over this
// array cover each kind with the same expectations unless they single out OverwriteFile.
const TConflictKind kKinds[] = {TConflictKind::OverwriteFile, TConflictKind::OverwriteFolder,
                                TConflictKind::MoveOverwriteFile, TConflictKind::MoveOverwriteFolder};

// Hides the different constructors: the file dialogs take two sizes, the folder dialogs none.
// Source and target get the same date but different sizes, so the size lines cannot be mixed up
// unnoticed.
std::unique_ptr<TConflictDialog> MakeDialog(TConflictKind AKind, bool AManyFiles, TModalResult ADefAction,
                                            const QString &AFileName = QStringLiteral("report.txt"))
{
    const QString source = QStringLiteral("/home/me/docs");
    const QString target = QStringLiteral("ftp://example.org/pub");
    // A date and a time add up to one moment, here 5 March 2024, 14:07:09, which the US English
    // lines show as 3/5/24 2:07:09.
    const TDateTime date = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    switch (AKind) {
    case TConflictKind::OverwriteFile:
        return std::make_unique<TfrmOverwriteFile>(nullptr, AFileName, source, target, 1234567, 42, date, date,
                                                   AManyFiles, ADefAction);
    case TConflictKind::OverwriteFolder:
        return std::make_unique<TfrmOverwriteFolder>(nullptr, AFileName, source, target, date, date, AManyFiles,
                                                     ADefAction);
    case TConflictKind::MoveOverwriteFile:
        return std::make_unique<TfrmMoveOverwriteFile>(nullptr, AFileName, source, target, 1234567, 42, date, date,
                                                       AManyFiles, ADefAction, false);
    case TConflictKind::MoveOverwriteFolder:
        // Leaves the switch so that the function ends in a return on every path.
        break;
    }
    return std::make_unique<TfrmMoveOverwriteFolder>(nullptr, AFileName, source, target, date, date, AManyFiles,
                                                     ADefAction);
}

// Walks the codes from crOverwrite to crSkip, which therefore have to stay consecutive. Choice
// gives null for a code the dialog has no button for, and such codes are skipped; mrNone means
// that nothing is checked.
TModalResult CheckedCode(const TConflictDialog &ADialog)
{
    for (TModalResult code = crOverwrite; code <= crSkip; ++code)
        if (QRadioButton *radio = ADialog.Choice(code); radio && radio->isChecked())
            return code;
    return mrNone;
}

} // namespace

TEST(ConflictDialogs, DefaultSelection)
{
    // A default is used when the dialog offers it, otherwise Overwrite is selected. So crResume
    // selects Resume in the file-transfer dialog but Overwrite in the other three, and crSkip +
    // crApplyAll selects Overwrite everywhere, because a flagged code matches no button.
    const struct
    {
        TModalResult DefAction;
        TModalResult File;   // in the file-transfer dialog
        TModalResult Others; // in the other three
    } rows[] = {
        {mrNone, crOverwrite, crOverwrite},        {crOverwrite, crOverwrite, crOverwrite},
        {crOverwriteNewer, crOverwriteNewer, crOverwrite}, {crOverwriteSize, crOverwriteSize, crOverwrite},
        {crOverwriteSizeDate, crOverwriteSizeDate, crOverwrite}, {crResume, crResume, crOverwrite},
        {crStoreUnique, crStoreUnique, crStoreUnique}, {crSkip, crSkip, crSkip},
        {crOverwrite + crApplyAll, crOverwrite, crOverwrite}, {crSkip + crApplyAll, crOverwrite, crOverwrite},
        {mrCancel, crOverwrite, crOverwrite},
    };
    for (const auto &row : rows)
        for (const TConflictKind kind : kKinds) {
            SCOPED_TRACE(testing::Message() << row.DefAction << " kind " << static_cast<int>(kind));
            const auto dialog = MakeDialog(kind, true, row.DefAction);
            EXPECT_EQ(CheckedCode(*dialog), kind == TConflictKind::OverwriteFile ? row.File : row.Others);
        }
}

TEST(ConflictDialogs, ChoicesOffered)
{
    for (const TConflictKind kind : kKinds) {
        const auto dialog = MakeDialog(kind, false, mrNone);
        QStringList names;
        // Name and text are joined in the order in which the buttons are found, so a swapped,
        // added or reworded choice fails as well.
        for (QRadioButton *radio : dialog->findChildren<QRadioButton *>())
            names << radio->objectName() + u'=' + radio->text();
        if (kind == TConflictKind::OverwriteFile)
            EXPECT_EQ(names.join(u','), QStringLiteral("rbOverwrite=Overwrite,rbOverwriteNewer=Overwrite if source is "
                                                       "newer,rbOverwriteSize=Overwrite if different size,"
                                                       "rbOverwriteSizeDate=Overwrite if different size or source is "
                                                       "newer,rbResume=Resume data transfer,rbStoreUnique=Create "
                                                       "unique name,rbSkip=Skip transfer"));
        else
            EXPECT_EQ(names.join(u','),
                      QStringLiteral("rbOverwrite=Overwrite,rbStoreUnique=Create unique name,rbSkip=Skip"));
        // The server's unique names stay offered, as the dialog always showed them.
        EXPECT_TRUE(dialog->Choice(crStoreUnique)->isEnabled());
    }
}

TEST(ConflictDialogs, Answers)
{
    const struct
    {
        bool ManyFiles;
        bool Tick;
        TModalResult Choice;
        // The flagged answers stand here as plain numbers, so a change to the constants behind
        // them is noticed. Ticking the box turns crSkip into 167 and crStoreUnique into 166.
        TModalResult Answer;
    } rows[] = {
        {false, false, crSkip, crSkip},         {false, true, crSkip, crSkip}, // hidden box: never flagged
        {true, false, crSkip, crSkip},          {true, true, crSkip, 167},
        {true, true, crStoreUnique, 166},       {true, true, crOverwrite, 161},
        {false, false, crOverwrite, crOverwrite},
    };
    for (const auto &row : rows)
        for (const TConflictKind kind : kKinds) {
            SCOPED_TRACE(testing::Message() << row.Choice << " many " << row.ManyFiles << " tick " << row.Tick);
            const auto dialog = MakeDialog(kind, row.ManyFiles, mrNone);
            // The dialog is not on screen, so isVisible() would always be false; isVisibleTo tells
            // whether the box would show along with the dialog.
            EXPECT_EQ(dialog->chkApplyAll->isVisibleTo(dialog.get()), row.ManyFiles);
            // Ticked even where the box is hidden: the answer has to depend on ManyFiles too, not
            // on the tick alone.
            dialog->chkApplyAll->setChecked(row.Tick);
            dialog->Choice(row.Choice)->setChecked(true);
            dialog->btnOK->click();
            EXPECT_EQ(dialog->result(), row.Answer);
        }
    const auto dialog = MakeDialog(TConflictKind::OverwriteFile, true, mrNone);
    dialog->chkApplyAll->setChecked(true);
    dialog->btnCancel->click();
    EXPECT_EQ(dialog->result(), mrCancel) << "Cancel never carries the flag";
    // No button is chosen here: OK alone must return the choice selected at first.
    const auto resumed = MakeDialog(TConflictKind::OverwriteFile, false, crResume);
    resumed->btnOK->click();
    EXPECT_EQ(resumed->result(), crResume);
}

// The program ends while a question is open (SIGTERM leaves every event loop): the question's
// wait ends without an answer, which counts as Cancel, never as the choice selected at first.
TEST(ConflictDialogs, AQuestionLeftUnansweredIsCancel)
{
    for (const TConflictKind kind : kKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        bool shown = false;
        // Queued before the blocking call, so it runs inside the question's own event loop, once
        // the dialog is the active modal widget.
        QTimer::singleShot(0, [&shown] {
            if (QWidget *question = QApplication::activeModalWidget()) {
                shown = true;
                // Hiding a QDialog ends its exec() without any button having given an answer.
                question->hide();
            }
        });
        TConflictQuestion question;
        question.FileName = QStringLiteral("report.txt");
        // Something other than Cancel, so that a default slipping through as the answer would be
        // seen.
        question.DefAction = crOverwrite;
        EXPECT_EQ(Dialogs().ConflictDialog(kind, question), mrCancel);
        // Without this check the test could pass although no question had appeared.
        EXPECT_TRUE(shown);
    }
}

TEST(ConflictDialogs, LinesShown)
{
    // Has to come before the dialog is built, since sizes and dates are formatted by then. The
    // locale is shared by the whole process, so the test sets it back at its end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The name carries a path of its own; the line shows its last part, followed by the source or
    // target folder in brackets.
    const auto dialog = MakeDialog(TConflictKind::OverwriteFile, false, mrNone, QStringLiteral("/srv/a/b/report.txt"));
    const auto text = [&](const char *AName) {
        const auto *label = dialog->findChild<QLabel *>(QLatin1String(AName));
        return label ? label->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(text("lblSourceName"), QStringLiteral("report.txt (/home/me/docs)"));
    EXPECT_EQ(text("lblDestName"), QStringLiteral("report.txt (ftp://example.org/pub)"));
    EXPECT_EQ(text("lblSourceSize"), QStringLiteral("Size: 1,234,567 bytes"));
    EXPECT_EQ(text("lblDestSize"), QStringLiteral("Size: 42 bytes"));
    // Compares the beginning alone; what follows the seconds is left open.
    EXPECT_TRUE(text("lblSourceDate").startsWith(QStringLiteral("Last modified: 3/5/24 2:07:09"))) << text("lblSourceDate").toStdString();
    // Plain text keeps a file name that contains markup from being rendered as such.
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblSourceName"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Overwrite existing file"));

    // A folder name may end in a slash: "pub/old/" has to give "old", not an empty name.
    const auto folder = MakeDialog(TConflictKind::MoveOverwriteFolder, false, mrNone, QStringLiteral("pub/old/"));
    EXPECT_EQ(folder->findChild<QLabel *>(QStringLiteral("lblSourceName"))->text(), QStringLiteral("old (/home/me/docs)"));
    EXPECT_EQ(folder->findChild<QLabel *>(QStringLiteral("lblSourceSize")), nullptr);
    EXPECT_NE(folder->findChild<QLabel *>(QStringLiteral("lblMergeQuestion")), nullptr);
    QLocale::setDefault(QLocale::system());
}


namespace {

// Blank means that no pixel has any opacity, so one faintly visible pixel is enough for false. An
// empty pixmap has no pixels to look at and counts as blank.
bool IsBlankPicture(const QPixmap &APixmap)
{
    const QImage image = APixmap.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

// A theme that lists a picture it cannot draw (here a damaged file) gives the next picture that
// draws, never a blank one.
TEST(FileTypeIcon, APictureTheThemeCannotDrawIsPassedOver)
{
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    const QString theme = themes.filePath(QStringLiteral("broken"));
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/32x32/mimetypes")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The smallest index that makes Qt accept the folder as a theme. Its one directory has the
    // fixed size 32, the size asked for below.
    index.write("[Icon Theme]\nName=broken\nDirectories=32x32/mimetypes\n\n"
                "[32x32/mimetypes]\nSize=32\nContext=MimeTypes\nType=Fixed\n");
    index.close();
    // The PDF picture and the more general document picture are both damaged, so falling back from
    // one to the other within the theme does not help.
    for (const char *name : {"application-pdf.png", "x-office-document.png"}) {
        QFile damaged(theme + QStringLiteral("/32x32/mimetypes/") + QLatin1String(name));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a picture");
    }
    // Search paths and theme name apply to the whole application; they are kept here and put back
    // at the end, so later tests do not draw from the broken theme.
    const QStringList paths = QIcon::themeSearchPaths();
    const QString name = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("broken"));
    // Confirms the setup: Qt finds the entry by its file and gives an icon that is not null,
    // although nothing can be drawn from it. A null check would therefore not be enough to notice
    // the damage.
    ASSERT_FALSE(QIcon::fromTheme(QStringLiteral("application-pdf")).isNull()) << "the theme lists the picture";

    const QIcon icon = FileTypeIconByName(QStringLiteral("report.pdf"));
    // Looks at the drawn pixels, because a damaged picture shows itself there and not in the icon
    // object.
    EXPECT_FALSE(IsBlankPicture(icon.pixmap(32, 32)));

    QIcon::setThemeName(name);
    QIcon::setThemeSearchPaths(paths);
}
