#pragma once
// Both site lists filled for the site manager's window tests, and a helper that answers a modal
// dialog once it shows.
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovRemoteFileStorageSites.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

// Personal: Customers { Web }, alpha. Common: Shared { beta }. Every site is plain FTP.
class SiteManagerLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateSiteLists();
        GetServersCommonFolder();
        TRemoteServers &personal = PersonalServers()->FTPServers();
        Customers = add(personal, "Customers", true);
        Web = add(Customers->Servers(), "Web");
        Web->Hostname = QStringLiteral("web.example.com");
        Alpha = add(personal, "alpha");
        Alpha->Hostname = QStringLiteral("alpha.example.com");
        Beta = add(add(SharedServers()->FTPServers(), "Shared", true)->Servers(), "beta");
        Beta->Hostname = QStringLiteral("beta.example.com");
    }
    void TearDown() override { FreeSiteLists(); }

    static TRemoteServerInfo *add(TRemoteServers &level, const char *name, bool folder = false)
    {
        TRemoteServerInfo *item = level.Add();
        item->ProfileName = QString::fromUtf8(name);
        item->IsFolder = folder;
        return item;
    }

    TRemoteServerInfo *Customers, *Web, *Alpha, *Beta;
};

// Runs AAnswer on the next modal dialog shown, then lets the caller's exec() go on.
template <class T>
void WhenModal(const std::function<void(T &)> &AAnswer)
{
    QTimer::singleShot(0, [AAnswer] {
        auto *dialog = qobject_cast<QWidget *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no modal dialog";
        auto *typed = dynamic_cast<T *>(dialog);
        ASSERT_NE(typed, nullptr) << "another dialog: " << dialog->objectName().toStdString();
        AAnswer(*typed);
    });
}
