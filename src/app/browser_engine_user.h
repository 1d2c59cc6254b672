#pragma once

namespace gridora::app {

// The browser engine's sandbox cannot start for the superuser: the engine then ends the whole process
// (with the user's unsaved edits) as soon as a page is made, saying only that running as root needs its
// sandbox off. For root it is switched off the way the engine documents, by its environment variable,
// which the engine reads when it starts and hands on to its helper processes. Called first thing by
// every main() that may start the engine; an explicit setting of the user's is left as it is.
void startBrowserEngineAsThisUser();

} // namespace gridora::app
