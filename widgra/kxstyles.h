// Window style bits the library's windows take at creation (only visibility has an effect here).
#pragma once

#ifndef WS_VISIBLE
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_BORDER 0x00800000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#endif
