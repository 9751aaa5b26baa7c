// Sockets: only starting and stopping the library, which is all the device's programs ask of
// it. WSAStartup answers version requests from 1.1 to 2.2; the device setting "Sockets" set
// to "unavailable" (ce::Device::SetSetting) makes it fail with WSASYSNOTREADY, as a handheld
// without a network stack does. Every successful WSAStartup is matched by one WSACleanup.
#pragma once

#include "ce/types.h"

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAEFAULT 10014

typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
} WSADATA, *LPWSADATA;

extern "C" {

// 0 on success, else the error code itself (the last error is not involved).
int WSAStartup(WORD wVersionRequired, LPWSADATA lpWSAData);
// 0 on success; SOCKET_ERROR (-1) with WSANOTINITIALISED as last error when not started.
int WSACleanup();
int WSAGetLastError();

}  // extern "C"
