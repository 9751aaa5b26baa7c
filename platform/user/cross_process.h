// What the window system shares with the other processes of the device, through the
// device's runtime folder: the table of registered messages, a datagram socket per process
// for messages posted across processes, and the list of each process's top-level windows.
#pragma once

#include <string>
#include <vector>

#include "user/window.h"

namespace ce::user {

Result<UINT> RegisterMessageName(std::u16string_view name);

// Messages that may travel to a window of another process.
bool MayCrossProcesses(UINT message);

// Posts to every top-level window of every other process of the device.
void BroadcastToOtherProcesses(UINT message, WPARAM wparam, LPARAM lparam);
Status PostToRemoteWindow(const RemoteWindow& target, UINT message, WPARAM wparam, LPARAM lparam);
// Takes what other processes sent and posts it to this process's windows.
void ReceiveFromOtherProcesses();
// The socket to wait on, or -1.
int IncomingSocket();

struct PublishedWindow {
  uint32_t pid;
  uint32_t hwnd;
  uint32_t thread_id;
  std::u16string class_name;
  std::u16string title;
};
std::vector<PublishedWindow> WindowsOfOtherProcesses();
HWND HandleForRemoteWindow(const PublishedWindow& published);

void ResetCrossProcess();

}  // namespace ce::user
