#pragma once
#include <string>

namespace vestrel {

// Prints the graphics error report on the console (never into the log):
// "Error at line <line> in file <source>> ", then the message in red, then the detail in red.
void reportError(int line, const char* source, const std::string& message);
void reportError(int line, const char* source, const std::string& message, const std::string& detail);

// The name printed for an OpenGL error code ("INVALID_ENUM", ...), else the code in decimal.
std::string glErrorName(unsigned int code);

// Reports every pending OpenGL error, in the order OpenGL returns them.
void checkGLError();

}  // namespace vestrel
