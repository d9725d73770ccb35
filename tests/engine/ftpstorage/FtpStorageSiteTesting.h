#pragma once
// A site of user "bob" with password "pw" on 127.0.0.1 in passive mode, for an FTP storage made
// against the scripted server; the settings are the defaults before and after each test.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

class FtpStorageSiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        Site = Sites.NewItem();
        Site->Hostname = Q("127.0.0.1");
        Site->Username = Q("bob");
        Site->Password = Q("pw");
        Site->Passive = true;
    }
    void TearDown() override { ResetSettingsToDefaults(); }

    TRecordingOwner Owner;
    TRemoteServers Sites{nullptr};
    TRemoteServerInfo *Site = nullptr;
};
