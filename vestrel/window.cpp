/*
 * Creates the GLFW window with its OpenGL context, frame target and Dear ImGui setup, and runs
 * each frame's two ends. beginFrame clears the screen and queues the framebuffer push. endFrame
 * queues the pop, flushes the render queue, draws the ImGui frame and swaps buffers.
 */
#include "vestrel/window.h"

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cstdio>

#include "vestrel/font_file.h"
#include "vestrel/graphics/framebuffer.h"
#include "vestrel/graphics/helpers.h"
#include "vestrel/vestrel.h"

namespace vestrel {

Window::Window() { glfwInit(); }

bool Window::create(const WindowProperties& props) {
  glfwWindow = glfwCreateWindow(props.width, props.height, props.title.c_str(), nullptr, nullptr);
  if (!glfwWindow) {
    std::printf("Failed to create GLFW window\n");
    std::fflush(stdout);
    return false;
  }
  glfwMakeContextCurrent(glfwWindow);
  glfwSwapInterval(props.swapInterval);

  // libepoxy resolves entry points on first use; asking for the version checks that the
  // context can serve the 3.3 calls the engine makes.
  if (epoxy_gl_version() < 33) {
    std::printf("Failed to load OpenGL 3.3 entry points (context version %d)\n", epoxy_gl_version());
    std::fflush(stdout);
    // The handle is nulled along with the window, so glfwWindow is null whenever create returns
    // false.
    glfwDestroyWindow(glfwWindow);
    glfwWindow = nullptr;
    return false;
  }

  // The engine's own size, not the window's: it holds until a framebuffer pop sets the real one.
  glViewport(0, 0, width, height);
  checkGLError();

  framebuffer = std::make_shared<Framebuffer>(props.width, props.height);
  for (int i = 0; i < 4; ++i) framebuffer->clearColor[i] = props.clearColor[i];
  initImGui(fonts, props);
  useFramebuffer = props.useFramebuffer;
  return true;
}

const ImWchar* fontGlyphRanges() {
  // Static because Dear ImGui keeps a pointer to the ranges rather than a copy, so they must
  // outlive font loading; they are built on the first call, which needs an ImGui context.
  static ImVector<ImWchar> ranges;
  if (ranges.empty()) {
    ImFontGlyphRangesBuilder builder;
    builder.AddText("\xE2\x98\xBA");
    builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesCyrillic());
    builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesDefault());
    builder.BuildRanges(&ranges);
  }
  return ranges.Data;
}

namespace {

// Loads one named font unless the name is taken; a file that cannot be used stores null.
void loadNamedFont(FontTable& fonts, const std::string& path, const std::string& name, float size,
                   const ImWchar* ranges) {
  ImFont* font = nullptr;
  if (isLoadableFontFile(path))
    font = ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), size, nullptr, ranges);
  else
    log("Could not load font file '" + path + "'; the font '" + name + "' is not available.", kYellow, -1);
  // emplace keeps an existing entry, so a repeated name keeps its first font; an unusable file
  // still claims the name, mapped to null.
  fonts.emplace(name, font);
}

}  // namespace

void initImGui(FontTable& fonts, const WindowProperties& props) {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigWindowsMoveFromTitleBarOnly = props.moveFromTitleBarOnly;
  if (props.dockingEnabled) io.ConfigFlags |= ImGuiConfigFlags_DockingEnable;
  if (props.viewportsEnabled) io.ConfigFlags |= ImGuiConfigFlags_ViewportsEnable;

  io.Fonts->AddFontDefault();
  const ImWchar* ranges = fontGlyphRanges();
  if (props.fontNames.size() < props.fontPaths.size())
    log("Font files without a name are not loaded.", kYellow, -1);
  // Paths and names pair by index up to the shorter list: with three paths and two names, the
  // third file is skipped.
  for (size_t i = 0; i < props.fontPaths.size() && i < props.fontNames.size(); ++i)
    loadNamedFont(fonts, props.fontPaths[i], props.fontNames[i], props.fontSize, ranges);
  io.Fonts->Build();
  ImGui::StyleColorsDark();

  // The window whose context Window::create has just made current.
  ImGui_ImplGlfw_InitForOpenGL(glfwGetCurrentContext(), true);
  ImGui_ImplOpenGL3_Init("#version 330");
}

void Window::beginFrame() {
  // Commands left in the queue from before this frame are dropped unexecuted, so the frame starts
  // from an empty queue.
  Engine::instance().renderManager.discard();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  checkGLError();
  if (useFramebuffer)
    Engine::instance().renderManager.submit(std::make_unique<render::PushFramebuffer>(framebuffer));
}

void Window::endFrame() {
  Engine& engine = Engine::instance();
  if (useFramebuffer) engine.renderManager.submit(std::make_unique<render::PopFramebuffer>());
  // The push queued in beginFrame runs before the frame's other commands, so they draw into the
  // framebuffer until the pop restores the previous target.
  engine.renderManager.flush();

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  if (engine.currentApp) engine.currentApp->imguiRender();
  if (useFramebuffer) {
    int windowWidth = 0, windowHeight = 0;
    glfwGetWindowSize(glfwWindow, &windowWidth, &windowHeight);
    ImGui::Begin("Framebuffer");
    // The framebuffer's colour texture is shown 40 pixels smaller than the window in each
    // dimension: an 800 by 600 window gives a 760 by 560 image.
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(framebuffer->colorTexture)),
                 ImVec2(float(windowWidth - 40), float(windowHeight - 40)), ImVec2(0, 0), ImVec2(1, 1),
                 ImVec4(1, 1, 1, 1), ImVec4(0, 0, 0, 0));
    ImGui::End();
  }
  renderImGuiFrame();
  glfwSwapBuffers(glfwWindow);
}

void renderImGuiFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_ViewportsEnable) {
    // Rendering platform windows can switch the current context, so the main one is saved and made
    // current again for the swap that follows.
    GLFWwindow* mainContext = glfwGetCurrentContext();
    ImGui::UpdatePlatformWindows();
    ImGui::RenderPlatformWindowsDefault();
    glfwMakeContextCurrent(mainContext);
  }
}

}  // namespace vestrel
