#pragma once
// The fingerprint of a connected server's host key in OpenSSH's form "SHA256:<base64>", the
// text that `ssh-keygen -l -E sha256` shows for the same key.
#include <QString>

struct ssh_session_struct;

// Empty when the session has no server key.
QString SshHostKeyFingerprint(ssh_session_struct *session);

// The algorithm name of the connected server's host key as OpenSSH writes it ("ssh-ed25519",
// "ecdsa-sha2-nistp256", "ssh-rsa"); empty when the session has no server key.
QString SshHostKeyType(ssh_session_struct *session);
