#pragma once
// Why a request failed, told in the client's own words for the log lines it writes itself. The
// FTP engine keeps its own failures in the form of a reply ("500 Connect error - ...") because
// callers read the code; shown as they are, they would pass for something the server said.
#include <QString>

/// The reason behind a storage's last response: the engine's own failures (connect errors, a
/// control connection closed or lost, a local file that could not be written) in plain words, a server's reply as the server's answer,
/// any other text (the SSH and Dropbox components' errors) as it is.
QString FailureReason(const QString &ALastResponse);
