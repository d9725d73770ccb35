#pragma once
// "Quick Connection": the user types a server address or URL, or picks a recent one or a site
// name.
#include "dialogs/common/ovDialogTemplate.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class TFormLangBinding;

class TfrmOpenURL : public TfrmDlgTemplate
{
public:
    /// The list holds AEntries; a non-empty AURL is preset, and the caption tells it came from
    /// the clipboard.
    TfrmOpenURL(QWidget *AOwner, const QStringList &AEntries, const QString &AURL);
    ~TfrmOpenURL() override;

    /// Shows the dialog over the saved history and the site names. The address to connect to,
    /// empty when the user cancelled; ADownload is "Download file" on OK, else false. OK
    /// writes the history back.
    static QString Execute(const QString &AURL, bool &ADownload);

    /// The drop-down list's entries, top to bottom.
    QStringList Entries() const;
    /// Follows the typed text: OK and "Download file".
    void cbURLChange();

    QLabel *lblSelect;
    QComboBox *cbURL;
    QCheckBox *chkDownload;

private:
    std::unique_ptr<TFormLangBinding> FLang;
};
