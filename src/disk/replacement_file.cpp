// Saving a driver file: the atomic writer's errno values raised as the program's codes.
#include "disk/posix_disk.h"
#include "state/failure.h"

namespace korvane {
namespace {

void check(int error) {
  if (error != 0) throwFailure(failureCodeFor(error));
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target) {
  check(writer_.open(target, OtherTargets::refuse));
}

void ReplacementFile::write(std::string_view bytes) {
  check(writer_.write(bytes));
}

void ReplacementFile::commit() {
  check(writer_.commit());
}

}  // namespace korvane
