// The process's file-size limit (ulimit -f) as a write error rather than a signal.
#pragma once

namespace korvane {

// Makes a write past the file-size limit fail with EFBIG, which a save reports as a full disk and
// after which the writer removes its temporary file, instead of ending the program by SIGXFSZ.
// Process-wide. Called first thing by each executable, before a front end installs its signal
// handlers (which leave an ignored signal ignored). Never throws.
void ignoreFileSizeSignal();

}  // namespace korvane
