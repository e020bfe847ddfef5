#pragma once
#include <map>
#include <string>

#include "game/data/eid.h"
#include "game/data/item.h"

// Fills an item from one definition section (its id is the section's name).
void parseItem(Item& item, EidSection section);

// The item defined by section `section` of the file at `path` (relative to "dat/eid/").
Item loadItem(const std::string& path, const std::string& section);

// The item loader: fills itemRegistry, itemColors and `sprites` (item id to glyph, the first
// definition of an id keeping its glyph) from "items/item_lists.eid".
// Runs on its own thread at start-up; touches nothing but these maps and the log.
void loadItems(std::map<std::string, std::string>& sprites);
