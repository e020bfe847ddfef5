#pragma once

// A saved game is its document and the chunk files of "dat/map"; these calls remove its files.

// The saved game's document, beside the data files it is read with.
inline constexpr const char* kSaveDocumentPath = "dat/eid/save.eid";
// The document's name as the .eid reader takes it (relative to "dat/eid/").
inline constexpr const char* kSaveDocumentName = "save.eid";

// Removes the saved game's document for a new world, after the temporary files of writes cut short
// (once the pending chunk saves are done). It goes before the chunk files, so that a kill part-way
// leaves no document that "Continue Game" would resume over half-deleted chunk files. False, with
// a red line, when something is at its path and cannot be removed: the new world must then not
// start, or the old document would stand beside the new world's chunk files.
bool deleteSaveDocument();

// Removes the temporary files that writes cut short by a kill left in "dat/map" and "dat/eid",
// after every pending chunk save has finished. Called when a game starts or continues.
void removeStrayTemporaries();
