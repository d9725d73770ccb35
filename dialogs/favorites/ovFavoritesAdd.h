#pragma once
// "Add to Favorites": the site of the remote pane becomes a favourite in a folder of the
// favourites menu or toolbar, with the sort settings of both panes.
#include "dialogs/common/ovDialogTemplate.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFormLangBinding;
class TOrvoFavoriteItem;
class TOrvoFavorites;
class TRemoteServerInfo;

class TfrmFavoritesAdd : public TfrmDlgTemplate
{
public:
    TfrmFavoritesAdd(QWidget *AOwner, TOrvoFavorites &AFavorites, const TRemoteServerInfo &ASite);
    ~TfrmFavoritesAdd() override;

    /// The folder of the selected entry; null when none is selected.
    TOrvoFavoriteItem *SelectedFolder() const;
    /// Asks for a name and adds a folder to the selected one.
    void NewFolderClick();
    /// Adds the favourite; the dialog stays open when its folder already has an item of that name.
    void accept() override;

    QLabel *imgFavorite;
    QLabel *lblInfo;
    QLineEdit *edName;
    QComboBox *cbFolders;
    QPushButton *btnNewFolder;
    QComboBox *cbLocalColumn;
    QComboBox *cbLocalOrder;
    QComboBox *cbRemoteColumn;
    QComboBox *cbRemoteOrder;

private:
    void AddFolderEntry(int AIndex, TOrvoFavoriteItem *AFolder, int ADepth);
    void UpdateButtons();

    TOrvoFavorites &FFavorites;
    const TRemoteServerInfo &FSite;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Shows the dialog for ASite; True when a favourite was added.
bool ExecuteAddFavorite(TOrvoFavorites &AFavorites, const TRemoteServerInfo &ASite);
