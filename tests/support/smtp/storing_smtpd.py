"""An SMTP server for the integration tests, on aiosmtpd.

    /usr/bin/python3 storing_smtpd.py FOLDER

Listens on 127.0.0.1 on a port the system picks and prints that port as its first line. Stores
every message it accepts as FOLDER/NNNN.envelope (the MAIL FROM and RCPT TO lines, CR LF after
each) and FOLDER/NNNN.eml (the message as received, dot-stuffing undone). It takes 7-bit data
only, as a server without 8BITMIME may. Runs until SIGTERM.
"""

import asyncio
import os
import signal
import sys

from aiosmtpd.smtp import SMTP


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
        lines = ["MAIL FROM:<%s>" % envelope.mail_from]
        lines += ["RCPT TO:<%s>" % recipient for recipient in envelope.rcpt_tos]
        write_file(base + ".envelope", "".join(line + "\r\n" for line in lines).encode())
        write_file(base + ".eml", envelope.original_content)
        return "250 Message stored"


async def serve(folder):
    loop = asyncio.get_running_loop()
    handler = StoringHandler(folder)
    # A fixed host name: the default asks the resolver for this machine's name.
    server = await loop.create_server(
        lambda: SMTP(handler, hostname="aiosmtpd.test", decode_data=True),
        "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    await stop.wait()
    server.close()
    await server.wait_closed()


if __name__ == "__main__":
    asyncio.run(serve(sys.argv[1]))
