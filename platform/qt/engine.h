// Starting and releasing the user-interface engine of the window.
#pragma once

class QtUi;

// Starts the engine: the Qt application (unless one exists already) and the
// Qt face, installed for every user-interface operation. Returns 1, or 0
// when no display can be reached. `argv` must outlive the engine.
int InitCVIRTE(void* instance, char* argv[], void* reserved);

// Releases the engine: every panel, the face and the application it made.
// Called from a callback or while the event loop runs, the release waits
// for the next call made after both have ended.
int CloseCVIRTE();

// The face of the running engine, or nullptr.
QtUi* EngineUi();
