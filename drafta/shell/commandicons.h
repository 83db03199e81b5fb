// The program's table of button pictures: command id -> icon name (see ui/buttonicons.h for the
// lookup: our own SVG icons in the installation tree's ICONS folder, then the icon theme).
#pragma once

#include <span>

#include "ui/buttonicons.h"

// Every command that a tool bar, palette or button bar of the program carries.
std::span<const qv::ui::CommandIconEntry> ProgramCommandIcons();
// Installs the table for the bars (start-up of the application).
void InstallProgramCommandIcons();

// The pictures of the snap palette's twelve mode buttons, in button order (null past the end).
const char* SnapModeIconName(int index);
// The pictures of the text bar's pages, in the order of its page button's sectors (null past the
// end).
const char* TextBarPageIconName(int page);
