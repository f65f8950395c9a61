// The main menu with its error trap, and the exit that item 9 chooses.
#include "design/design.h"
#include "dialog/dialog.h"
#include "driver/driver.h"
#include "numtext/number_text.h"
#include "shell/screens.h"
#include "state/failure.h"

namespace korvane {
namespace {

// An item runs a dialogue of the screen alone, or one that keeps driver files on the disk.
struct MenuItem {
  const char* text;
  void (*dialogue)(Console&, DesignState&);
  void (*diskDialogue)(Console&, Disk&, DesignState&);
};

constexpr MenuItem kMenu[] = {
    {"1. CALCULATE DRIVER PARAMETERS", driverCalculator, nullptr},
    {"2. DESIGN OPTIMUM PORTED ENCLOSURE", optimumVentedDesign, nullptr},
    {"3. DESIGN MODIFIED PORTED ENCLOSURE", modifiedVentedDesign, nullptr},
    {"4. DESIGN SEALED ENCLOSURE", sealedDesign, nullptr},
    {"5. CALCULATE ENCLOSURE DIMENSIONS", enclosureDimensions, nullptr},
    {"6. CALCULATE LENGTH OF PORT", ventLengthCalculator, nullptr},
    {"7. GET DRIVER DATAFILE FROM DISK", nullptr, loadDriverFile},
    {"8. SAVE DRIVER DATAFILE TO DISK", nullptr, saveDriverFile},
    {"9. EXIT THE PROGRAM", nullptr, nullptr},
};

// Draws the menu and takes keys until one types a digit from 1 to 9; returns that digit.
int menuPass(Console& con, DesignState& state) {
  con.clearScreen();
  // Reset on each pass so that a kind left by an earlier design does not carry over; the response
  // graph tests this text.
  state.designKind = "NULL";
  writeLineAt(con, 3, 25, "LOUDSPEAKER ANALYSIS PROGRAM");
  for (int i = 0; i < 9; ++i) writeLineAt(con, 10 + i, 20, kMenu[i].text);
  writeLineAt(con, 22, 28, "ENTER SELECTION (1-9)");
  for (;;) {
    // The key queue is read by a blocking wait: nothing spins while the menu waits.
    state.menuChoice = con.waitKey();
    const double choice = parseNumber(state.menuChoice);
    if (choice >= 1 && choice <= 9) return static_cast<int>(choice);
  }
}

}  // namespace

void mainMenu(Console& con, Disk& disk, DesignState& state) {
  for (;;) {
    try {
      const int choice = menuPass(con, state);
      if (choice == 9) return;
      const MenuItem& item = kMenu[choice - 1];
      if (item.dialogue != nullptr) {
        item.dialogue(con, state);
      } else {
        item.diskDialogue(con, disk, state);
      }
    } catch (const Failure& failure) {
      errorTrap(con, failure.code);
    }
  }
}

void exitProgram(Console& con) {
  con.selectTextScreen();
  con.keyLegendOn();
  con.clearScreen();
  con.endProgram();
}

// The pause keeps the message readable, as the next menu pass clears the screen.
void errorTrap(Console& con, std::int16_t errorCode) {
  switch (errorCode) {
    case kPrinterOutOfPaper:
      con.writeText("PRINTER OUT OF PAPER OR NOT TURNED ON");
      break;
    case kFileNotFound:
      con.writeText("DATA FILE(S) NOT FOUND");
      break;
    case kDiskFull:
      con.writeText("DISK IS FULL!!");
      break;
    case kWriteProtected:
      con.writeText("DISK IS WRITE PROTECTED!!");
      break;
    case kDriveNotReady:
      con.writeText("DRIVE NOT READY- CHECK DRIVE");
      break;
    default:
      con.writeText("ERROR HAS OCCURED, THE CURRENT ERROR CODE=");
      con.writeText(formatPlain(errorCode));
  }
  con.endLine();
  con.waitSeconds(4);
}

}  // namespace korvane
