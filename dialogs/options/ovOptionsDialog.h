#pragma once
// The Preferences dialog: seven pages over the program settings and, when the Task Planner
// service is installed, the Task Planner settings. It is filled when it opens and writes back on
// OK only (TOptionsModel holds the rules); it points at choices worth a second thought with the
// balloon hint.
#include "dialogs/options/ovOptionsModel.h"

#include <QDialog>

#include <memory>

class QTabWidget;
class TFormLangBinding;

class TfrmFTPOptions : public QDialog
{
public:
    /// Made without an owner, its controls filled from the settings; ATaskPlanner shows the Task
    /// Planner page.
    explicit TfrmFTPOptions(bool ATaskPlanner);
    ~TfrmFTPOptions() override;

    /// Reads the controls into the model and writes them back to the settings.
    void WriteBack();
    const TOptionsModel &Model() const { return FModel; }

    QTabWidget *PageControl() const { return FPages; }
    /// The help topic of the active page.
    int HelpContext() const { return FHelpContext; }

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    void done(int AResult) override;

private:
    void CreatePages();
    void AddLanguages();
    void ConnectHandlers();
    void FillControls();
    void ReadControls();
    void UpdateEnabledStates();
    void UpdatePortRangeLimits();
    void PageChanged();
    void PassiveClicked();
    void MultiConnectionsClicked();
    void BrowseQuickView();
    void AddExtensionTo(const char *AEdit, const char *AList);
    void RemoveSelected(const char *AList);

    // The language names past the first four, from the main window's translations.
    QStringList FFurtherLanguages;
    TOptionsModel FModel;
    QTabWidget *FPages = nullptr;
    int FHelpContext = 16;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Shows the Preferences dialog; on OK writes the controls back and saves the settings (an
/// exception of the save reaches the caller). True exactly when it closed with OK.
bool ExecuteOptionsDialog();
