// Menu items 7 and 8: loading the current driver from a .DRI file and saving it to one.
#include "disk/disk.h"
#include "driver/driver.h"
#include "driver/driver_file_format.h"
#include "driver/driver_listing.h"
#include "state/failure.h"

namespace korvane {
namespace {

void endLines(Console& con, int count) {
  for (int i = 0; i < count; ++i) con.endLine();
}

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
  endLines(con, 2);
  if (listDriverFiles(con) == 0) throwFailure(kFileNotFound);
  endLines(con, 3);
  con.writeText("ENTER FILENAME YOU WISH TO LOAD (NO EXT.)");
  con.endLine();
  askFileName(con, state);
  ReadFile file(driverFilePath(state.fileName));
  FieldReader reader([&file] { return file.readByte(); });
  readDriverFields(reader, state);
}

void saveDriverFile(Console& con, DesignState& state) {
  con.clearScreen();
  con.endLine();
  con.writeText("THESE ARE THE DRIVER FILES AVAILABLE ON THIS DISK . . .");
  con.endLine();
  listDriverFiles(con);
  endLines(con, 3);
  con.writeText("ENTER FILENAME FOR CURRENT DRIVER (NO EXT.)");
  con.endLine();
  askFileName(con, state);
  con.endLine();
  con.writeText("SAVING DRIVER DATA TO DISK . . .");
  con.endLine();
  ReplacementFile file(driverFilePath(state.fileName));
  for (const std::string& line : driverFileLines(state)) file.write(line);
  file.commit();
}

}  // namespace korvane
