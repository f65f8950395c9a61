// A system library opened by its name at run time, when it is first needed: a run that never
// opens a window or prints never maps SDL2 or libcups, nor the dozens of libraries they pull in.
#pragma once

#include <string>

namespace korvane {

class SharedLibrary {
 public:
  // Opens the library by its file name (a soname such as "libcups.so.2"); the functions it calls
  // itself are bound as they are first called, as in a program linked against it. Never throws;
  // problem() tells whether it worked. The library stays loaded for the rest of the run.
  explicit SharedLibrary(const char* fileName);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Points function at the library's symbol of that name; leaves it null, and records the first
  // such problem, when the library did not open or lacks the symbol.
  template <typename Function>
  void bind(const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(symbol(name));
  }

  // Empty while the library and every symbol bound so far were found; else what was missing.
  const std::string& problem() const { return problem_; }

 private:
  void* symbol(const char* name);

  void* handle_ = nullptr;
  std::string problem_;
};

}  // namespace korvane
