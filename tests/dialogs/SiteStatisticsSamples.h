#pragma once
// A site with recorded days for the statistics window's tests.
#include "engine/sites/ovRemoteFileStorageSites.h"

#include <memory>

// The counters of one day, in the order of the window's rows.
struct TSampleDay
{
    int Year, Month, Day;
    qint64 Connections, FilesUp, BytesUp, FilesDown, BytesDown, FailedTransfers;
};

class StatisticsSite
{
public:
    explicit StatisticsSite(std::initializer_list<TSampleDay> ADays, const char *AName = "Web")
    {
        Site = FList.FTPServers().Add();
        Site->ProfileName = QString::fromUtf8(AName);
        Site->Hostname = QStringLiteral("ftp.example.com");
        Site->StatisticsActive = true;
        for (const TSampleDay &d : ADays) {
            TDailyServerLogItem *day = Site->ServerStatistics().Add(EncodeDate(d.Year, d.Month, d.Day));
            day->SetConnections(d.Connections);
            day->SetFilesUp(d.FilesUp);
            day->SetBytesUp(d.BytesUp);
            day->SetFilesDown(d.FilesDown);
            day->SetBytesDown(d.BytesDown);
            day->SetFailedTransfers(d.FailedTransfers);
        }
    }

    TRemoteServerInfo *Site;

private:
    TServers FList;
};
