// Conversion of the older tool list ("TOOLRA.INI" in CONFIG) into a database object.
#pragma once
#include "bdonode.h"

// Adds the older list's tools whose names the database does not hold, each to the group of its
// shape, saves the database file, and only then deletes the older list. False, with nothing
// deleted, when there is no older list, the database was unreadable or the save failed.
bool ConvertOldToolList(BdOBaseOutil& base);
