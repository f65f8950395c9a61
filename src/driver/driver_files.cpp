// Menu items 7 and 8: loading the current driver from a .DRI file and saving it to one.
#include "dialog/dialog.h"
#include "disk/disk.h"
#include "driver/driver.h"
#include "driver/driver_file_format.h"
#include "driver/driver_listing.h"
#include "state/failure.h"

namespace korvane {
namespace {

// The name asked for on rows of their own until one is not empty, then ".DRI" added.
void askFileName(Console& con, DesignState& state) {
  do {
    state.fileName = con.readText("");
  } while (state.fileName.empty());
  state.fileName += ".DRI";
}

}  // namespace

void loadDriverFile(Console& con, DesignState& state) {
  con.clearScreen();
  con.endLine();
  con.writeText("THESE ARE THE DRIVER FILES AVAILABLE ON THIS DISK");
  skipLines(con, 2);
  if (listDriverFiles(con) == 0) throwFailure(kFileNotFound);
  skipLines(con, 3);
  writeLine(con, "ENTER FILENAME YOU WISH TO LOAD (NO EXT.)");
  askFileName(con, state);
  ReadFile file(driverFilePath(state.fileName));
  FieldReader reader([&file] { return file.readByte(); });
  readDriverFields(reader, state);
}

void saveDriverFile(Console& con, DesignState& state) {
  con.clearScreen();
  con.endLine();
  writeLine(con, "THESE ARE THE DRIVER FILES AVAILABLE ON THIS DISK . . .");
  listDriverFiles(con);
  skipLines(con, 3);
  writeLine(con, "ENTER FILENAME FOR CURRENT DRIVER (NO EXT.)");
  askFileName(con, state);
  con.endLine();
  writeLine(con, "SAVING DRIVER DATA TO DISK . . .");
  ReplacementFile file(driverFilePath(state.fileName));
  for (const std::string& line : driverFileLines(state)) file.write(line);
  file.commit();
}

}  // namespace korvane
