/*
 * Asks for an address with an editable drop-down list. The static Execute merges the saved history
 * with the site names, runs the modal form and, on OK, puts the accepted text at the head of the
 * list and saves it. While the form is open, each text change passes through cbURLChange, which
 * sets OK and the download box by the rules of the quick-connect history functions.
 */
#include "dialogs/connect/ovOpenURL.h"

#include "dialogs/common/ovNamedControl.h"
#include "dialogs/connect/ovQuickConnectHistory.h"
#include "engine/globals/ovUserPrompts.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr TTranslationRow kOpenURLRows[] = {
    {"frmOpenURL.Caption", "Quick Connection"},
    {"frmOpenURL.lblSelect.Caption", "Select FTP server to connect to:"},
    {"frmOpenURL.chkDownload.Caption", "Download file"},
};
const TTranslationRowsRegistrar kOpenURLRegistrar{kOpenURLRows};

QStringList siteNames()
{
    TServerList sites;
    TSiteStore::GetServerList(sites);
    QStringList names;
    for (const auto &site : sites)
        names << site.first;
    return names;
}

} // namespace

TfrmOpenURL::TfrmOpenURL(QWidget *AOwner, const QStringList &AEntries, const QString &AURL)
    : TfrmDlgTemplate(AOwner)
{
    setObjectName(QStringLiteral("frmOpenURL"));
    setFixedSize(420, 150);
    HelpContext = 755;
    auto *layout = new QVBoxLayout(pnlMain);
    lblSelect = PlainLabel(pnlMain, "lblSelect");
    layout->addWidget(lblSelect);
    cbURL = Named(new QComboBox(pnlMain), "cbURL");
    cbURL->setEditable(true);
    cbURL->setInsertPolicy(QComboBox::NoInsert);
    cbURL->addItems(AEntries);
    // Adding items selects the first one. The selection is cleared before the preset text comes
    // in, because clearing the index also empties the edit field.
    cbURL->setCurrentIndex(-1);
    cbURL->setEditText(AURL);
    layout->addWidget(cbURL);
    chkDownload = Named(new QCheckBox(pnlMain), "chkDownload");
    chkDownload->setEnabled(false);
    layout->addWidget(chkDownload);
    layout->addStretch(1);

    FLang = std::make_unique<TFormLangBinding>(this);
    if (!AURL.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" (URL detected on clipboard)"));
    connect(cbURL, &QComboBox::editTextChanged, this, [this] { cbURLChange(); });
    // The text was preset before the signal was connected, so the first state of OK is set by
    // hand.
    cbURLChange();
    cbURL->setFocus();
}

TfrmOpenURL::~TfrmOpenURL() = default;

QString TfrmOpenURL::Execute(const QString &AURL, bool &ADownload)
{
    ADownload = false;
    const QStringList entries = QuickConnectEntries(LoadQuickConnectHistory(), siteNames());
    const auto form = std::make_unique<TfrmOpenURL>(nullptr, entries, AURL);
    if (form->exec() != mrOk)
        return QString();
    const QString url = form->cbURL->currentText();
    ADownload = form->chkDownload->isChecked();
    // The form's list includes the site names, so they are saved too as far as the limit of 10
    // allows: 3 addresses and 4 sites with a new address give 8 entries.
    SaveQuickConnectHistory(AddQuickConnectEntry(form->Entries(), url));
    return url;
}

QStringList TfrmOpenURL::Entries() const
{
    QStringList entries;
    for (int i = 0; i < cbURL->count(); ++i)
        entries << cbURL->itemText(i);
    return entries;
}

void TfrmOpenURL::cbURLChange()
{
    const QString text = cbURL->currentText();
    btnOK->setEnabled(QuickConnectCanConnect(text));
    if (!btnOK->isEnabled())
        return;
    const bool namesFile = QuickConnectNamesFile(text);
    chkDownload->setEnabled(namesFile);
    // Execute reads the tick even from a disabled box, so it is cleared here.
    if (!namesFile)
        chkDownload->setChecked(false);
}
