// The five entry points of "cemapi.dll". Programs look them up by name at run time; the
// library's own tests call them directly.
#pragma once

#include "ce/mapi.h"

extern "C" {
HRESULT MAPIInitialize(LPVOID lpMapiInit);
void MAPIUninitialize();
// Fails with MAPI_E_NOT_INITIALIZED before MAPIInitialize.
HRESULT MAPILogonEx(ULONG_PTR ulUIParam, LPWSTR lpszProfileName, LPWSTR lpszPassword, FLAGS flFlags,
                    LPMAPISESSION* lppSession);
ULONG MAPIFreeBuffer(LPVOID lpBuffer);
void FreeProws(LPSRowSet lpRows);
}
