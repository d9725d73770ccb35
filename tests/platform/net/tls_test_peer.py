#!/usr/bin/python3
"""A scripted TLS peer on 127.0.0.1 for the TLS layer's tests; one connection at a time.

usage: tls_test_peer.py PORT MODE CERT KEY
modes:
  ccc-server-first        "CCC" -> "200", our close-notify, then wait for the client's; plain echo
  ccc-server-first-eager  the same, with the first plain line sent together with our close-notify
  ccc-client-first        "CCC" -> "200", wait for the client's close-notify, answer it; plain echo
  close-notify            send a line and close the TLS stream properly, then the TCP connection
  truncate                send a line and drop the TCP connection without a close-notify
  drop                    read the ClientHello and drop the connection
  garbage                 answer with plain text, as a server without TLS
  stall                   handshake, then never read again
  auth-tls                plain "220" banner, "AUTH TLS" -> "234", handshake; then "tls: " + each line
  upload                  count the bytes up to the client's close-notify, answer it, print the count
"""
import socket
import ssl
import sys
import time


class Peer:
    def __init__(self, conn, context):
        self.conn = conn
        self.incoming = ssl.MemoryBIO()
        self.outgoing = ssl.MemoryBIO()
        self.tls = context.wrap_bio(self.incoming, self.outgoing, server_side=True)

    def flush(self, extra=b""):
        data = self.outgoing.read() + extra
        if data:
            self.conn.sendall(data)

    def run(self, operation):
        """Runs a TLS operation, sending and receiving until it no longer waits for input."""
        while True:
            try:
                result = operation()
                self.flush()
                return result
            except ssl.SSLWantReadError:
                self.flush()
                data = self.conn.recv(65536)
                if not data:
                    raise EOFError("peer closed")
                self.incoming.write(data)

    def read_line(self):
        line = b""
        while not line.endswith(b"\n"):
            line += self.run(lambda: self.tls.read(1))
        return line

    def start_unwrap(self):
        """Sends our close-notify; the client's may not be there yet."""
        try:
            self.tls.unwrap()
        except ssl.SSLWantReadError:
            pass


def plain_echo(conn, leftover):
    buffer = leftover
    while True:
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            conn.sendall(b"plain: " + line + b"\n")
        data = conn.recv(65536)
        if not data:
            return
        buffer += data


def serve(conn, mode, context):
    if mode == "drop":
        conn.recv(65536)
        return
    if mode == "garbage":
        conn.sendall(b"220 Plain FTP server ready\r\n")
        conn.recv(65536)
        time.sleep(0.5)
        return
    if mode == "auth-tls":
        conn.sendall(b"220 plain banner\r\n")
        line = b""
        while not line.endswith(b"\n"):
            byte = conn.recv(1)  # one by one: the handshake that follows stays unread
            if not byte:
                return
            line += byte
        if line != b"AUTH TLS\r\n":
            return
        conn.sendall(b"234 AUTH TLS OK\r\n")
    peer = Peer(conn, context)
    peer.run(peer.tls.do_handshake)
    if mode == "auth-tls":
        while True:
            peer.tls.write(b"tls: " + peer.read_line())
            peer.flush()
    if mode == "upload":
        total = 0
        try:
            # An empty read is the client's close-notify.
            while data := peer.run(lambda: peer.tls.read(65536)):
                total += len(data)
        except (EOFError, ssl.SSLError):
            print("received", total, "without close-notify", flush=True)
            return
        print("received", total, "with close-notify", flush=True)
        peer.start_unwrap()
        peer.flush()
        return
    if mode == "stall":
        time.sleep(120)
        return
    if mode in ("close-notify", "truncate"):
        peer.tls.write(b"last line\r\n")
        if mode == "close-notify":
            peer.start_unwrap()
        peer.flush()
        conn.shutdown(socket.SHUT_WR)
        time.sleep(0.5)
        return
    if peer.read_line() != b"CCC\r\n":
        return
    peer.tls.write(b"200 CCC OK\r\n")
    if mode == "ccc-server-first":
        peer.start_unwrap()
        peer.flush()
        peer.run(peer.tls.unwrap)
    elif mode == "ccc-server-first-eager":
        peer.start_unwrap()
        peer.flush(b"220 plain again\r\n")
        peer.run(peer.tls.unwrap)
    elif mode == "ccc-client-first":
        peer.flush()
        try:
            peer.run(lambda: peer.tls.read(65536))
        except ssl.SSLZeroReturnError:
            pass
        peer.tls.unwrap()
        peer.flush()
    plain_echo(conn, peer.incoming.read())


def main():
    port, mode, cert, key = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(4)
    print("listening", flush=True)
    while True:
        conn, _ = listener.accept()
        try:
            serve(conn, mode, context)
        except (OSError, EOFError, ssl.SSLError) as error:
            print("connection ended:", error, flush=True)
        finally:
            conn.close()


if __name__ == "__main__":
    main()
