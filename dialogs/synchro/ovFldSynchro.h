#pragma once
// "Directory Synchronization": the files a synchronisation is about to upload and download, in
// two lists the user may thin out before starting.
#include "dialogs/common/ovResizableDlg.h"
#include "dialogs/synchro/ovFldSynchroModel.h"

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QToolBar;
class QTreeWidget;
class TFormLangBinding;

class TfrmFldSynchro : public TfrmResizableDlg
{
public:
    explicit TfrmFldSynchro(QWidget *AParent = nullptr);
    ~TfrmFldSynchro() override;

    void Load(const TSynchroPreview &APreview);
    /// The rows left in both lists and the resume box.
    TSynchroPreview Preview() const;

    /// One list with its caption, toolbar and commands.
    struct TFileList
    {
        bool Uploads = false;
        QLabel *Caption = nullptr;
        QToolBar *Toolbar = nullptr;
        QTreeWidget *View = nullptr;
        QAction *Remove = nullptr;
        QAction *Clear = nullptr;
    };
    TFileList Local;
    TFileList Remote;
    QCheckBox *ckbResume;

    /// Help topic of the window (it has no Help button).
    int HelpContext = 13;

private:
    TFileList makeList(bool AUploads, const char *ACaption, const char *AToolbar, const char *AView,
                       const char *ARemove, const char *AClear);
    void fill(const TFileList &AList);
    void removeSelected(const TFileList &AList);
    void clear(const TFileList &AList);
    void updateStates();

    TSynchroPreviewModel FModel;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// The preview over APreview; True on OK, then with the rows left and the resume box.
bool ExecuteSynchroPreview(TSynchroPreview &APreview);
