#pragma once
#include <string>

#include "game/data/item.h"

// Brings the values that a saved game gave `item` (a copy of `definition` with the saved values
// set) into what the rules can give such an item: covering and held liquid that name a liquid, a
// held liquid only in a liquid container and then from 0 to its capacity in whole fills, a
// durability of -1 or from 0 to the definition's (-1 alone for an item that never wears out), and
// drying counters from 0 to the longest drying, the ticks left no more than the ticks it started
// from. Each value changed gets a red log line that names the item and its `holder` ("stack", or
// the slot's section name).
void repairSavedValues(Item& item, const Item& definition, const std::string& holder);
