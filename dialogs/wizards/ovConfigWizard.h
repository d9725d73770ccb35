#pragma once
// The configuration wizard: four pages over the most important settings and, while the personal
// sites file does not exist yet, the offer to take over the sites of an older version.
#include "dialogs/options/ovOptionsModel.h"
#include "dialogs/sites/ovOldSitesImport.h"
#include "dialogs/wizards/ovWizardTemplate.h"

#include <memory>

class QCheckBox;
class TFormLangBinding;

class TfrmConfigWizard : public TfrmWizardTemplate
{
public:
    explicit TfrmConfigWizard(QWidget *AOwner = nullptr);
    ~TfrmConfigWizard() override;

    /// The controls whose values are settings, in page order.
    static const QStringList &SettingControls();

    /// Fills the pages from the settings.
    void GetSettings();
    /// Stores the pages into the settings and "ActiveLanguage" into the registry at once, then
    /// takes over the older sites file when that was chosen and reloads both site lists.
    void SetSettings();

    const TOldSitesFile &OldSitesFile() const { return FOldSites; }
    QCheckBox *ckbImport;

protected:
    QString CancelQuestion() const override;

private:
    void PageChanged();
    void UpdateEnabledStates();

    TOptionsModel FModel;
    TOldSitesFile FOldSites;
    std::unique_ptr<TFormLangBinding> FLang;
};

/// Runs the wizard over the settings; True when it ended with Finish and they were stored.
bool ExecuteConfigWizard();
