// The editor program's body: start-up, the main loop and the end.
#pragma once

namespace vokedit {

struct Editor;
// Runs the editor on ed (whose input must be set); 0 at the end.
int editor_run(Editor& ed);

}  // namespace vokedit
