#pragma once

namespace gridora::app {

// Makes a write past the process's file size limit fail with an error (EFBIG) that the writer reports,
// like a full disk, instead of ending the process by SIGXFSZ with the user's edits. Called first thing by
// the program's main().
void ignoreFileSizeSignal();

} // namespace gridora::app
