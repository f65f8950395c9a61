// Menu items 7 and 8: loading the current driver from a .DRI file and saving it to one.
#include "dialog/dialog.h"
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

void loadDriverFile(Console& con, Disk& disk, DesignState& state) {
  con.clearScreen();
  con.endLine();
  con.writeText("THESE ARE THE DRIVER FILES AVAILABLE ON THIS DISK");
  skipLines(con, 2);
  if (listDriverFiles(con, disk) == 0) throwFailure(kFileNotFound);
  skipLines(con, 3);
  writeLine(con, "ENTER FILENAME YOU WISH TO LOAD (NO EXT.)");
  askFileName(con, state);
  const std::unique_ptr<FileReader> file = disk.openForReading(driverFilePath(state.fileName));
  FieldReader reader([&file] { return file->readByte(); });
  readDriverFields(reader, state);
}

void saveDriverFile(Console& con, Disk& disk, DesignState& state) {
  con.clearScreen();
  con.endLine();
  writeLine(con, "THESE ARE THE DRIVER FILES AVAILABLE ON THIS DISK . . .");
  listDriverFiles(con, disk);
  skipLines(con, 3);
  writeLine(con, "ENTER FILENAME FOR CURRENT DRIVER (NO EXT.)");
  askFileName(con, state);
  con.endLine();
  writeLine(con, "SAVING DRIVER DATA TO DISK . . .");
  const std::unique_ptr<FileReplacement> file = disk.replace(driverFilePath(state.fileName));
  for (const std::string& line : driverFileLines(state)) file->write(line);
  file->commit();
}

}  // namespace korvane
