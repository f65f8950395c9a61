// Claiming numbered names in a folder (SCREEN01.PNG; DESIGN01.FRD with its .CSV and .SVG) without
// ever replacing a file: each name is made, empty, with O_EXCL before anything is written, so an
// existing file is passed over and two savers never share a number.
#pragma once

#include <string>
#include <vector>

namespace korvane {

// The stem, the number in at least two digits and the extension: ("SCREEN", 3, ".PNG") gives
// "SCREEN03.PNG", 100 "SCREEN100.PNG". Pure.
std::string numberedName(const std::string& stem, int number, const std::string& extension);

// The files one claim made: their number, their names and their paths (folder/name), in the
// order of the extensions asked; number 0 and no names when nothing was claimed.
struct NumberedFiles {
  int number = 0;
  std::vector<std::string> names;
  std::vector<std::string> paths;
};

// For the lowest number from 1 to 999 whose names (the stem, the number and each extension) are
// all free in the folder, makes each of them an empty file, the creation refused where the name
// exists; a number with any name taken is passed over and what was made for it removed. With
// nothing claimed, problem says why: "PATH: reason" for a folder that refuses, or that every
// number is taken. The caller then writes each file whole (the atomic writer replaces the empty
// file in one rename) or gives them all up with releaseNumberedFiles. Blocks on the disk only;
// throws nothing but std::bad_alloc.
NumberedFiles claimNumberedFiles(const std::string& folder, const std::string& stem,
                                 const std::vector<std::string>& extensions, std::string& problem);

// Removes the files of a claim, as after a failed write. Throws nothing.
void releaseNumberedFiles(const NumberedFiles& files);

}  // namespace korvane
