// Starting and releasing the user-interface engine of the window. Each face
// provides both (the Qt face in app/qt/engine.cpp): the program links the
// face it shows its panels with.
#pragma once

// Starts the engine and installs its face for every user-interface
// operation. Returns 1, or 0 when there is no screen to show panels on.
// `argv` must outlive the engine.
int InitCVIRTE(void* instance, char* argv[], void* reserved);

// Releases the engine: every panel and the face. Called from a callback or
// while the event loop runs, the release waits for the next call made after
// both have ended.
int CloseCVIRTE();
