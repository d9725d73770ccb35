#pragma once
// Sets the process time zone for the scope's life and restores it afterwards.
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

class ZoneScope
{
public:
    explicit ZoneScope(const char *zone) : FOld(qgetenv("TZ")), FHad(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (FHad)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray FOld;
    bool FHad;
};
