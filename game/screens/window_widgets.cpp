/*
 * Small Dear ImGui helpers shared by the game's windows. listLine and captionButton draw their
 * text through the draw list over an unlabelled widget, so the text never passes through ImGui's
 * label or format parsing. The others wrap a progress bar, a scaled glyph and a sound lookup.
 */
#include "game/screens/window_widgets.h"

#include <imgui.h>

#include "game/caves.h"
#include "vestrel/vestrel.h"

bool listLine(int index, const std::string& text, bool selected, bool enabled) {
  ImGui::PushID(index);
  // Taken before the selectable is added, so the text lands at its top-left corner.
  const ImVec2 textPosition = ImGui::GetCursorScreenPos();
  const ImGuiSelectableFlags flags = enabled ? 0 : ImGuiSelectableFlags_Disabled;
  // The selectable's own label would treat "##" as the start of an ID, so it gets none and the
  // text is drawn over it.
  const bool clicked = ImGui::Selectable("##line", selected, flags);
  // A disabled line draws in the disabled text colour, to match the greyed selectable.
  const ImGuiCol color = enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled;
  ImGui::GetWindowDrawList()->AddText(textPosition, ImGui::GetColorU32(color),
                                      text.data(), text.data() + text.size());
  ImGui::PopID();
  return clicked;
}

bool captionButton(const char* id, const std::string& caption) {
  const char* begin = caption.data();
  const char* end = begin + caption.size();
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  const ImVec2 textSize = ImGui::CalcTextSize(begin, end);
  // Sized to the text plus frame padding on each side, as a labelled button would be.
  const ImVec2 size(textSize.x + padding.x * 2.0f, textSize.y + padding.y * 2.0f);
  const bool pressed = ImGui::Button(id, size);
  const ImVec2 corner = ImGui::GetItemRectMin();
  // The text starts at the button's corner plus the padding.
  ImGui::GetWindowDrawList()->AddText(ImVec2(corner.x + padding.x, corner.y + padding.y),
                                      ImGui::GetColorU32(ImGuiCol_Text), begin, end);
  return pressed;
}

void plainBar(float fraction) { ImGui::ProgressBar(fraction, ImVec2(0.0f, 0.0f)); }

void largeItemGlyph(const std::string& glyph) {
  ImGui::PushFont(vestrel::Engine::instance().getFont("items"));
  // Scales the window's font so the glyph is 32 pixels: with a 16-pixel font the scale is 2; it is
  // reset to 1 right after.
  ImGui::SetWindowFontScale(32.0f / ImGui::GetFont()->FontSize);
  ImGui::TextUnformatted(glyph.c_str());
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
}

void playSoundEffect(const Caves& caves, const std::string& name) {
  auto sound = caves.soundEffects.find(name);
  // A name missing from soundEffects plays nothing.
  if (sound != caves.soundEffects.end()) vestrel::playSound(sound->second);
}
