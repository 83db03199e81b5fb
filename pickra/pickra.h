// Pickra: the owner-drawn font and colour combo boxes.
//
//   cbfont.h           CCbFont: fonts by family with a recently-used list, through the host's functions
//   grcombocolor.h     CGRcomboCOLOR: named colours with swatches
//   ownerdrawcombo.h   the owner-drawn drop-down list both are built on
//   pickrares.h        the library's pictures and texts
#pragma once
#include "cbfont.h"
#include "grcombocolor.h"
