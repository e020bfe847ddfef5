#include "game/data/item.h"

std::map<std::string, Item> itemRegistry;
std::map<std::string, Rgb> itemColors;

Item makeItem(const std::string& id) { return itemRegistry[id]; }

Rgb getItemColor(const std::string& id) { return itemColors[id]; }
