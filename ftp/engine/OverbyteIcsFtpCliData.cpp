// The data-connection steps of the composite requests: the Port step and the transfers.
// The sequencer runs them in place; until the data connection is built they refuse, so a
// composite request that needs one fails cleanly (an error report, or 550 once running).
#include "ftp/engine/OverbyteIcsFtpCli.h"

namespace {

const QString NoDataConnection = QStringLiteral("Data connections are not available");

} // namespace

void TCustomFtpCli::PortAsync() { RaiseEngineError(NoDataConnection); }
void TCustomFtpCli::ExecGetAsync() { RaiseEngineError(NoDataConnection); }
void TCustomFtpCli::ExecPutAsync() { RaiseEngineError(NoDataConnection); }
void TCustomFtpCli::ExecAppendAsync() { RaiseEngineError(NoDataConnection); }
void TCustomFtpCli::ExecDirAsync() { RaiseEngineError(NoDataConnection); }
void TCustomFtpCli::ExecLsAsync() { RaiseEngineError(NoDataConnection); }
void TCustomFtpCli::ExecMlsdAsync() { RaiseEngineError(NoDataConnection); }
void TCustomFtpCli::ExecSiteDmlsdAsync() { RaiseEngineError(NoDataConnection); }
void TCustomFtpCli::ExecXDmlsdAsync() { RaiseEngineError(NoDataConnection); }
