// The engine of the Qt face: InitCVIRTE and CloseCVIRTE (app/engine.h) make
// and release the Qt application and the face.
#pragma once

#include "app/engine.h"

class QtUi;

// The face of the running engine, or nullptr.
QtUi* EngineUi();
