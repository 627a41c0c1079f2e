#pragma once

#include <QtGlobal>

// The measured processes of the idle benchmark. Each reports on stdout, one line per fact, with
// times in microseconds of the system's monotonic clock:
//   first-frame <us>            the window's first frame is on the screen
//   list <us>                   the dialog list shows its rows (client only)
//   opened <us> <focused>       the conversation clicked open shows its composer (client only)
//   frames <count>              frames drawn so far, when asked
// and takes commands on stdin: "open <peer id>" clicks that dialog's row, "frames" asks for the
// count, "grab <file.png>" saves what the window shows. Between them nothing of the probe runs: it adds no timer and no wake-up of its own.

qint64 monotonicUs();

// A bare Qt Quick window of the client's size and colour, one Rectangle.
int runBareWindow(int argc, char **argv);
// The real client's window and entry, as the desktop host starts them, with these arguments.
int runClient(int argc, char **argv, const QList<QByteArray> &clientArguments);
