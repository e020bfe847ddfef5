/*
 * Draws the settings window and passes volume changes on to the audio engine. Each slider writes
 * straight into a Caves field. The two volume sliders also call their apply function, only in the
 * frame the value changes.
 */
#include "game/screens/settings_window.h"

#include "game/caves.h"
#include "vestrel/audio.h"

void drawSettingsWindow(Caves& caves) {
  if (!caves.settingsOpen) return;
  ImGui::Begin("Settings");
  // Saves right away, from within the frame.
  if (ImGui::Button("Save Game")) caves.saveGame();
  // Typed values (Ctrl+click) are clamped too: a huge view distance would stall every frame.
  const ImGuiSliderFlags clamp = ImGuiSliderFlags_AlwaysClamp;
  ImGui::TextUnformatted("\n--UI Settings--");
  ImGui::SliderInt("Y Separator Value", &caves.ySep, 0, 20, "%d", clamp);
  ImGui::SliderInt("View Distance (Width)", &caves.yDist, 1, 40, "%d", clamp);
  ImGui::SliderInt("View Distance (Height)", &caves.xDist, 1, 40, "%d", clamp);
  ImGui::TextUnformatted("\n--Sound Settings--");
  // The apply function runs only when the slider reports a change, so the audio is not set every
  // frame.
  if (ImGui::SliderFloat("SFX Volume Level", &caves.sfxSound, 0.0f, 1.0f, "%.3f", clamp)) applySfxVolume(caves);
  if (ImGui::SliderFloat("Music Volume Level", &caves.musicSound, 0.0f, 1.0f, "%.3f", clamp))
    applyMusicVolume(caves);
  ImGui::TextUnformatted("\n--Additional Settings--");
  // The free view toggle is hidden while in a cave; clicking it flips world.freeView.
  if (!caves.map->inCave && ImGui::RadioButton("Free View Enabled (Experimental)", caves.world.freeView))
    caves.world.freeView = !caves.world.freeView;
  ImGui::End();
}

void applySfxVolume(const Caves& caves) {
  vestrel::setMasterVolume(caves.sfxSound);
  // Rain follows the effects volume at half: 0.8 sets rain to 0.4.
  vestrel::setTrackVolume(caves.sfxSound * 0.5f, "rain");
}

void applyMusicVolume(const Caves& caves) {
  vestrel::setTrackVolume(caves.musicSound, "ambient_day");
  vestrel::setTrackVolume(caves.musicSound, "ambient_cave");
}
