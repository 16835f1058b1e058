#pragma once

// Test-only remote control, off unless the environment variable BRISANEL_AUTOMATION_SOCKET names a local
// socket. The end-to-end test and the memory benchmark connect there and send one command a line, each
// answered by one line that starts with "ok" or "error":
//   wait NAME [MS]   until a visible widget named NAME exists (default 10000 ms)
//   click NAME [ROW] clicks it (a button's click, else a left press and release at its centre); with ROW,
//                    the first cell of that row of a list or table
//   type NAME TEXT   types TEXT into it, key by key
//   text NAME        answers "ok " and its text (label, field or button); of a list or table, the shown texts
//                    of each row, cells joined by " " and rows by " | "
//   quit             ends the program
// Widgets are found by objectName among the visible ones; nothing else of the program is reachable.
namespace Automation {
// Starts listening when asked to by the environment; does nothing otherwise.
void startIfAsked();
} // namespace Automation
