#pragma once

namespace vestrel {

// True when this thread has a current OpenGL context. GPU resources that outlive the window
// (an application's scene is often destroyed after the run has ended) skip their OpenGL calls:
// the context took their objects with it, and a call without one would abort the process.
bool hasCurrentGLContext();

}  // namespace vestrel
