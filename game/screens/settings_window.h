#pragma once

class Caves;

// The "Settings" window while it is open: "Save Game", the view and separator sliders, the
// volumes and free view.
void drawSettingsWindow(Caves& caves);

// The effects volume setting reaches the audio: the master volume, and the rain at half of it.
void applySfxVolume(const Caves& caves);
// The music volume setting reaches both ambient tracks.
void applyMusicVolume(const Caves& caves);
