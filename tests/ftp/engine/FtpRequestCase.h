#pragma once
// One request run alone against the scripted server, as a row of a table: what it puts on the
// wire, how it ends and what the engine read out of the reply.
#include "ftp/engine/OverbyteIcsFtpCliSsl.h"

#include <QStringList>

#include <functional>
#include <ostream>

struct TRequestCase
{
    const char *Name;
    std::function<void(TSslFtpClient &)> Request; // sets the arguments and starts the request
    QString Script;
    QStringList Commands; // expected on the wire
    int ErrCode;
    int StatusCode;
    QString LastResponse;
    TFtpRequest RqType;
    std::function<void(TSslFtpClient &)> Check = nullptr; // what else the engine must show
};

void PrintTo(const TRequestCase &c, std::ostream *os);

// AfterBanner: the engine is connected and has read the banner "220 ready", which the case's
// script follows. Fresh: the engine is not connected and knows user bob with password pw; the
// script is the whole session.
enum class TRequestStart { AfterBanner, Fresh };

/// Runs the case with gtest's assertions: the request ends once, as the case says.
void RunRequestCase(const TRequestCase &c, TRequestStart start);
