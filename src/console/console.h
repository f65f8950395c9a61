// Console: the screens, text cursor, line editor, key queue and printer stream every dialogue uses.
#pragma once

#include <string>
#include <string_view>

#include "console/display.h"
#include "console/frontend.h"
#include "console/keys.h"
#include "console/printer_stream.h"

namespace korvane {

class Console {
 public:
  Console(Frontend& frontend, PrinterPort& printer);

  // Shows the graphics screen; when it already is, nothing changes (not even the cursor).
  void selectGraphicsScreen();
  // Shows the plain text screen; when it already is, nothing changes.
  void selectTextScreen();
  // Darkens the canvas (or blanks the text rows) and puts the cursor at (1, 1).
  void clearScreen();
  // Throws Failure 5 outside rows 1..24 (25 while the key legend is off) and columns 1..80.
  void placeCursor(int row, int column);
  // Writes at the cursor; a text that does not fit the rest of the row starts on the next row.
  void writeText(std::string_view text);
  // Column 1 of the next row, scrolling at the bottom.
  void endLine();

  // Write the prompt and "? ", edit a line (blocks for keys), end the line, read one field.
  // readNumber throws Failure 6 for a typed number beyond the double range.
  double readNumber(std::string_view prompt);
  std::string readText(std::string_view prompt);

  // The oldest key, blocking until one arrives. Nothing is echoed.
  std::string waitKey();
  // The same where the screen says any key will do, or any other than the keys it names.
  std::string waitAnyKey();

  void drawLine(double x1, double y1, double x2, double y2);
  void drawBox(double x1, double y1, double x2, double y2);
  // Called by a graph once it is drawn: what it drew, kept in the display until the screen is
  // cleared, another screen is selected or the canvas scrolls. Draws nothing.
  void noteGraph(ShownGraph graph);

  // Bytes outside 32..126 print as blanks. Throw Failure 27, 57 or 24 when the printer reports a
  // fault.
  void printText(std::string_view text);
  void printEndLine();

  // Blocks for the seconds; keys pressed meanwhile stay queued.
  void waitSeconds(int seconds);

  void keyLegendOff();
  void keyLegendOn();
  // Blanks the legend, finishes the print job and throws ProgramEnded; never returns.
  [[noreturn]] void endProgram();
  // Once a run has ended: puts the front end's display back as it was when the program started,
  // then finishes the print job (a slow spooler's last job is waited for with the user's own
  // screen back). May throw ProgramEnded from the printer: an end the user asked for while the
  // job was waited on.
  void finishRun();

  // Written to the writing position without the fit rule (prompts, echo, the file listing).
  void writeUnfitted(std::string_view text);

  const Display& display() const { return display_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int printerColumn() const { return printer_.column(); }

 private:
  enum class Screen { kStartup, kGraphics, kText };
  std::string readLine(std::string_view prompt);
  // waitKey, the display saying meanwhile what for.
  std::string takeKey(Awaiting awaiting);
  void putCharacter(char c);
  void setCell(int row, int column, char c);
  void eraseLastCharacter();
  void blankRow25();

  Frontend& frontend_;
  PrinterStream printer_;
  KeyQueue keys_;
  Display display_;
  Screen screen_ = Screen::kStartup;
  bool legendOn_ = false;  // row 25 is reserved for the legend
  bool legendShown_ = false;
  int row_ = 1;
  int column_ = 1;
};

}  // namespace korvane
