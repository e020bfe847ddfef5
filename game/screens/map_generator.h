#pragma once

class Caves;

// The world-generation inputs with "Generate", and "Map Generator": a 90 by 90 glyph preview of
// the current chunk and its eight neighbours.
void drawMapGenerator(Caves& caves);
