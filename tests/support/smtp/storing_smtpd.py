"""An SMTP server for the integration tests, on aiosmtpd.

    /usr/bin/python3 storing_smtpd.py FOLDER [--host ADDRESS] [--tls CERT KEY] [--implicit-tls]
                                             [--login USER PASSWORD]

Listens on ADDRESS (127.0.0.1 by default) on a port the system picks and prints that port as its
first line. Stores every message it accepts as FOLDER/NNNN.envelope (the MAIL FROM line with its
parameters and the RCPT TO lines, CR LF after each) and FOLDER/NNNN.eml (the message as
received, dot-stuffing undone). Runs until SIGTERM.

Without --tls it takes 7-bit data only, as a server without 8BITMIME may. With --tls it offers
8BITMIME and STARTTLS with that certificate, or with --implicit-tls speaks TLS from the first
byte. With --login it offers AUTH PLAIN and LOGIN (also without TLS) and takes only that user and
password; every attempt is appended to FOLDER/auth.log as "MECHANISM user accepted|refused".
"""

import argparse
import asyncio
import os
import signal
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def write_file(path, data):
    # Whole or not at all: a reader never sees half a file.
    with open(path + ".part", "wb") as out:
        out.write(data)
    os.rename(path + ".part", path)


class StoringHandler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%04d" % self.count)
        lines = [" ".join(["MAIL FROM:<%s>" % envelope.mail_from] + envelope.mail_options)]
        lines += ["RCPT TO:<%s>" % recipient for recipient in envelope.rcpt_tos]
        write_file(base + ".envelope", "".join(line + "\r\n" for line in lines).encode())
        write_file(base + ".eml", envelope.original_content)
        return "250 Message stored"


class Authenticator:
    def __init__(self, folder, user, password):
        self.log = os.path.join(folder, "auth.log")
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        accepted = (isinstance(auth_data, LoginPassword) and auth_data.login == self.user
                    and auth_data.password == self.password)
        login = auth_data.login.decode(errors="replace") if isinstance(
            auth_data, LoginPassword) else "?"
        with open(self.log, "a") as out:
            out.write("%s %s %s\n" % (mechanism, login, "accepted" if accepted else "refused"))
        # handled=False: aiosmtpd answers a refusal with its own 535.
        return AuthResult(success=accepted, handled=False)


async def serve(options):
    loop = asyncio.get_running_loop()
    handler = StoringHandler(options.folder)
    context = None
    if options.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(options.tls[0], options.tls[1])
    settings = dict(
        # A fixed host name: the default asks the resolver for this machine's name.
        hostname="aiosmtpd.test",
        decode_data=not options.tls,
        tls_context=None if options.implicit_tls else context,
        require_starttls=bool(options.tls) and not options.implicit_tls)
    if options.login:
        settings.update(authenticator=Authenticator(options.folder, *options.login),
                        auth_require_tls=False)
    server = await loop.create_server(
        lambda: SMTP(handler, **settings), options.host, 0,
        ssl=context if options.implicit_tls else None)
    print(server.sockets[0].getsockname()[1], flush=True)
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    await stop.wait()
    server.close()
    await server.wait_closed()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--implicit-tls", action="store_true")
    parser.add_argument("--login", nargs=2, metavar=("USER", "PASSWORD"))
    asyncio.run(serve(parser.parse_args()))
