#pragma once
// The About window: the product picture, the version of the build, and the links to the product's
// page, to support and to the maker, each shown only when its address is known.
#include "dialogs/program/ovAboutModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QUrl;
class TFormLangBinding;

class TfrmAbout : public QDialog
{
public:
    explicit TfrmAbout(QWidget *AParent = nullptr, const TAboutAddresses &AAddresses = ShippedAboutAddresses());
    ~TfrmAbout() override;

    QLabel *imgLogo;
    QLabel *lblVersion;
    QLabel *lblWebsite;
    QLabel *lblSupport;
    QLabel *imgMaker;
    QPushButton *btnOK;

    /// Opens a link the user clicked; the desktop's handler unless a test replaces it.
    std::function<bool(const QUrl &)> OpenUrl;

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void ShowLogo();
    void OpenLink(QLabel *ALabel, const QString &AAddress);

    TAboutAddresses FAddresses;
    std::unique_ptr<TFormLangBinding> FLang;
};
