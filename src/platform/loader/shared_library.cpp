// Opening a system library with dlopen and looking up its functions.
#include "platform/loader/shared_library.h"

#include <dlfcn.h>

namespace korvane {

SharedLibrary::SharedLibrary(const char* fileName) {
  // Local: the library's symbols serve only the functions bound from it. Lazy, as for a program
  // linked against it: binding all of SDL2's and its dependencies' imports at once took longer
  // than the rest of the window's start beyond a blank SDL2 window's.
  handle_ = ::dlopen(fileName, RTLD_LAZY | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    problem_ = reason != nullptr ? reason : std::string("cannot load ") + fileName;
  }
}

void* SharedLibrary::symbol(const char* name) {
  if (handle_ == nullptr) return nullptr;
  void* found = ::dlsym(handle_, name);
  if (found == nullptr && problem_.empty())
    problem_ = std::string("no ") + name + " in the library";
  return found;
}

}  // namespace korvane
