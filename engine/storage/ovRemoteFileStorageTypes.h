#pragma once
// Small enumerations shared by the storages, the transfer items and the scheduled tasks.
#include <QtGlobal>

/// Direction of a transfer item or a scheduled task.
enum TTaskType : quint8 { ttGet, ttPut, ttSynchronize };

/// How the control connection reaches the server. Scoped, because the FTP engine's own
/// TFtpConnectionType uses the same value names.
enum class TOFtpConnectionType : quint8 { ftpDirect, ftpWebStandard, ftpProxy, ftpSocks4, ftpSocks4A, ftpSocks5 };
