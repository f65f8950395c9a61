// The title picture, shown once when the program starts.
#include "dialog/dialog.h"
#include "shell/screens.h"

namespace korvane {

void titleScreen(Console& con, DesignState& state) {
  // Every place and line here lies on the grid, so the title cannot fail: the main menu's loop is
  // the one place a Failure is caught.
  con.selectGraphicsScreen();
  con.keyLegendOff();
  con.clearScreen();
  con.drawBox(150, 75, 190, 120);
  con.drawLine(190, 85, 300, 50);
  con.drawLine(190, 110, 300, 145);
  con.drawLine(300, 50, 300, 145);
  writeLineAt(con, 11, 40, "KORVANE");
  writeLineAt(con, 13, 40, "FOR THE IBM COMPATABLE COMPUTER");
  writeLineAt(con, 15, 40, "REV  2.06");
  state.keyPress = con.waitAnyKey();
  state.graphFreqScale = 0.05;
}

}  // namespace korvane
