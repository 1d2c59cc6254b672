"""A loopback FTP server for tests: python3 ftp_server.py ROOT USER PASSWORD [tls|slow|trickle|late] [busy=NAME]

Serves ROOT to one user on 127.0.0.1 at a free port and prints the port on the first line of its
output. With "tls" the session must be secured with AUTH TLS (a self-signed certificate is made in ROOT's
parent folder); a plain login is then refused. With "slow" the data connections move 2 KB a second, so
that an upload of a few megabytes is still going on when the test looks. With "trickle" they move about
40 bytes a second: a file of a few kilobytes sits whole in the server's receive buffer for minutes while
the server writes it out. With "late" the server confirms a
file it has received whole ("226") one second late. With "busy=NAME" a change into any folder named NAME
is answered "450" (try later), as a server does that cannot serve the folder for now."""
import logging
import os
import subprocess
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
    options = sys.argv[4:]
    tls = "tls" in options
    slow = "slow" in options
    trickle = "trickle" in options
    late = "late" in options
    busy = [option[5:] for option in options if option.startswith("busy=")]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    if tls:
        from pyftpdlib.handlers import TLS_FTPHandler
        folder = os.path.dirname(os.path.abspath(root))
        cert = os.path.join(folder, "ftp_cert.pem")
        key = os.path.join(folder, "ftp_key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                        "-out", cert, "-days", "1", "-subj", "/CN=localhost"],
                       check=True, capture_output=True)
        handler = TLS_FTPHandler
        handler.certfile = cert
        handler.keyfile = key
        handler.tls_control_required = True
        handler.tls_data_required = True
        # Clients resume the control connection's TLS session on the data connections, which OpenSSL
        # refuses unless the server's context names its sessions.
        from OpenSSL import SSL
        handler.ssl_options = (handler.ssl_options or 0) | SSL.OP_NO_TLSv1_3
        context = handler.get_ssl_context()
        context.set_session_id(b"gridora-tests")
        handler.ssl_context = context
    if slow or trickle:
        from pyftpdlib.handlers import ThrottledDTPHandler
        dtp = ThrottledDTPHandler
        dtp.read_limit = 2048 if slow else 40
        dtp.write_limit = dtp.read_limit
        handler.dtp_handler = dtp
    if late:
        late_base = handler

        class LateHandler(late_base):
            def respond(self, resp, logfun=logging.debug):
                if not resp.startswith("226"):
                    late_base.respond(self, resp, logfun)
                    return

                def confirm():
                    try:
                        late_base.respond(self, resp, logfun)
                    except Exception:
                        pass  # the client has gone
                self.ioloop.call_later(1.0, confirm)
        handler = LateHandler
    if busy:
        base = handler

        class BusyFolderHandler(base):
            def ftp_CWD(self, path):
                if os.path.basename(os.path.normpath(path)) in busy:
                    self.respond("450 Folder is busy, try later.")
                    return None
                return base.ftp_CWD(self, path)

        handler = BusyFolderHandler
    handler.authorizer = authorizer
    # A refused login is answered at once rather than after the usual three seconds.
    handler.auth_failed_timeout = 0.05
    handler.passive_ports = None
    handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever(timeout=0.2)


if __name__ == "__main__":
    main()
