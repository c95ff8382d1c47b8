/*
 * Forwards each user-interface call to the one face held in a file-level pointer, so callers use
 * free functions while the installed face does the work. InstallUiFace sets that pointer and the
 * event pump together. With no face installed, the loaders and getters return -1 and every other
 * call returns 0.
 */
#include "platform/ui.h"

namespace {
// Not owned, so the face must outlive its installation.
UiFace* g_face = nullptr;
}

void InstallUiFace(UiFace* face) {
  g_face = face;
  // The pump captures this face pointer itself and keeps calling it until InstallUiFace runs
  // again; removing the face installs an empty EventPump.
  InstallEventPump(face != nullptr ? EventPump([face] { face->ProcessSystemEvents(); }) : EventPump());
}
UiFace* InstalledUiFace() { return g_face; }

int LoadPanel(int parent, const char* file, int resource) {
  return g_face ? g_face->LoadPanel(parent, file, resource) : -1;
}
int DisplayPanel(int panel) { return g_face ? g_face->DisplayPanel(panel) : 0; }
int DiscardPanel(int panel) { return g_face ? g_face->DiscardPanel(panel) : 0; }
int LoadMenuBar(int panel, const char* file, int resource) {
  return g_face ? g_face->LoadMenuBar(panel, file, resource) : -1;
}
int DiscardMenuBar(int menuBar) { return g_face ? g_face->DiscardMenuBar(menuBar) : 0; }
int SetCtrlVal(int panel, int control, int value) {
  return g_face ? g_face->SetCtrlValInt(panel, control, value) : 0;
}
int SetCtrlVal(int panel, int control, const char* text) {
  return g_face ? g_face->SetCtrlValText(panel, control, text) : 0;
}
int GetCtrlVal(int panel, int control, int* value) {
  return g_face ? g_face->GetCtrlValInt(panel, control, value) : -1;
}
int GetCtrlVal(int panel, int control, char* text, int capacity) {
  return g_face ? g_face->GetCtrlValText(panel, control, text, capacity) : -1;
}
int SetCtrlAttribute(int panel, int control, int attribute, int value) {
  return g_face ? g_face->SetCtrlAttribute(panel, control, attribute, value) : 0;
}
int MessagePopup(const char* title, const char* message) {
  return g_face ? g_face->MessagePopup(title, message) : 0;
}
int RunUserInterface() { return g_face ? g_face->RunUserInterface() : 0; }
int QuitUserInterface(int code) { return g_face ? g_face->QuitUserInterface(code) : 0; }
