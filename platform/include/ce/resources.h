// Resources of a module: typed, named data (string tables, dialog templates, menus, icons,
// bitmaps, raw data) found by type and name.
#pragma once

#include "ce/types.h"
#include "ce/errors.h"

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_HTML MAKEINTRESOURCEW(23)

extern "C" {
// lpName and lpType are each a name, "#" followed by a decimal identifier, or an identifier
// given as a number below 0x10000 (MAKEINTRESOURCE). hModule NULL is the program itself.
HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Resources stay loaded as long as their module; kept for callers written for older systems.
BOOL FreeResource(HGLOBAL hResData);
// With nBufferMax 0, stores into lpBuffer a pointer to the string's own read-only text and
// returns its length; otherwise copies at most nBufferMax - 1 characters and terminates them.
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int nBufferMax);
}
