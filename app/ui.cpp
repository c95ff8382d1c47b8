/*
 * Implements the engine-style panel API over an installed face. Loading a panel finds its
 * description by resource file and number, binds each named callback and entries source, has the
 * face build it, and records it under a fresh handle. Each call checks for a face and a known
 * handle first, so a call on an unknown panel returns an error and changes nothing. The face
 * reports operator actions through ControlEvent, MenuItemChosen, CloseRequested and ListEntriesOf,
 * which route them to the bound callbacks. InstallUiFace must come before any load, and removing
 * the face forgets every panel and menu bar.
 */
#include "app/ui.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "app/ui_resources.h"

namespace {

// What the window keeps of a loaded panel: its description (CloseRequested reads its close
// control), the file and resource it came from, and its callbacks and ring sources by control id.
struct Panel {
  std::shared_ptr<PanelDescription> description;
  std::string file;
  int resource = 0;
  std::map<int, CtrlCallbackPtr> callbacks;
  std::map<int, std::string> entries;  // a ring -> the source of its entries
  // Controls dimmed now, seeded from the description and kept in step by SetCtrlAttribute;
  // CloseRequested and IsCtrlDimmed read this set instead of asking the face.
  std::set<int> dimmed;
};

struct MenuBar {
  int panel = 0;
  // Menu item id to its callback; the bar is dropped when its panel is discarded.
  std::map<int, MenuCallbackPtr> items;
};

UiFace* g_face = nullptr;
std::map<int, Panel> g_panels;
std::map<int, MenuBar> g_menuBars;
// Panels and menu bars share this counter and a handle is never reused, so a stale handle cannot
// reach a newer panel.
int g_nextHandle = 1;
// Depth of callbacks now running; while it is above zero, InUiCallback reports that the engine
// must not be released.
int g_callbackDepth = 0;
// Empty until SetBusyCloseHandler installs one; CloseRequested tests it before calling.
std::function<void(int)> g_busyClose;

Panel* find(int panel) {
  auto it = g_panels.find(panel);
  return it == g_panels.end() ? nullptr : &it->second;
}

void reportUnresolved(const char* file, int resource, const std::string& name) {
  std::fprintf(stderr, "%s resource %d: no callback named %s\n", file, resource, name.c_str());
}

// Binds every callback and entries source a panel names; false when one is missing.
bool bind(const PanelDescription& description, const char* file, int resource, Panel& p) {
  // Binding goes on after a miss, so one load reports every unresolved name, not only the first.
  bool whole = true;
  for (const ControlDescription* c : ControlsOf(description)) {
    // Id 0 stands for no control, as CloseRequested treats a closeControl of 0 as none, so it is
    // not recorded.
    if (c->dimmed && c->id != 0) p.dimmed.insert(c->id);
    if (!c->entries.empty()) {
      if (FindEntriesSource(c->entries) == nullptr) {
        reportUnresolved(file, resource, c->entries);
        whole = false;
      }
      p.entries[c->id] = c->entries;
    }
    if (c->callback.empty()) continue;
    CtrlCallbackPtr fn = FindControlCallback(c->callback);
    if (fn == nullptr) {
      reportUnresolved(file, resource, c->callback);
      whole = false;
    }
    p.callbacks[c->id] = fn;
  }
  return whole;
}

// A callback runs counted, so that the engine is not released under it.
template <typename Call>
void inCallback(Call call) {
  // The counter rises before and falls after the call, so a callback that leads to another keeps
  // it above zero until the outer one returns.
  ++g_callbackDepth;
  call();
  --g_callbackDepth;
}

}  // namespace

void InstallUiFace(UiFace* face) {
  g_face = face;
  if (face != nullptr) {
    // Hands the face the four entry points it calls back into for operator actions.
    face->Connect({&ControlEvent, &MenuItemChosen, &CloseRequested, &ListEntriesOf});
  }
  // The event pump runs the face's ProcessEvents; with no face an empty pump replaces it, so
  // nothing calls into a removed face.
  InstallEventPump(face != nullptr ? EventPump([face] { face->ProcessEvents(); }) : EventPump());
  if (face == nullptr) {
    // The panels went with the face that showed them.
    g_panels.clear();
    g_menuBars.clear();
  }
}

UiFace* InstalledUiFace() { return g_face; }

int LoadPanel(int /*parent*/, const char* file, int resource) {
  if (g_face == nullptr) return kUiErrNoEngine;
  const UirFile* uir = FindUirFile(file);
  // An unknown file and a file with no panel describer both report no such resource.
  if (uir == nullptr || uir->describePanel == nullptr) return kUiErrNoSuchResource;
  // Shared, so the description outlives this call and the Panel record keeps it for close-control
  // lookups.
  auto description = std::make_shared<PanelDescription>();
  if (!uir->describePanel(resource, *description)) return kUiErrNoSuchResource;
  Panel p;
  p.description = description;
  p.file = file;
  p.resource = resource;
  // A missing name fails the whole load before a handle is taken or the face builds anything.
  if (!bind(*description, file, resource, p)) return kUiErrCallbackNotFound;
  const int handle = g_nextHandle++;
  if (!g_face->BuildPanel(handle, *description)) return kUiErrNoSuchResource;
  // Recorded only after the face has built it, so a failed build leaves no entry.
  g_panels[handle] = std::move(p);
  return handle;
}

int DisplayPanel(int panel) {
  if (g_face == nullptr || find(panel) == nullptr) return kUiErrNoSuchPanel;
  g_face->ShowPanel(panel);
  return 0;
}

int DiscardPanel(int panel) {
  auto it = g_panels.find(panel);
  if (g_face == nullptr || it == g_panels.end()) return kUiErrNoSuchPanel;
  // Out of the table first, so that nothing the face does on the way (a
  // spin box committing as it loses focus) reaches a callback of the panel.
  const Panel gone = std::move(it->second);
  g_panels.erase(it);
  // Menu bars attached to the panel go with it, so MenuItemChosen cannot route to a callback of a
  // discarded panel.
  for (auto bar = g_menuBars.begin(); bar != g_menuBars.end();) {
    // erase returns the following element, so advancing only on the keep branch visits each bar
    // once.
    bar = bar->second.panel == panel ? g_menuBars.erase(bar) : std::next(bar);
  }
  g_face->DestroyPanel(panel);
  return 0;
}

int LoadMenuBar(int panel, const char* file, int resource) {
  if (g_face == nullptr || find(panel) == nullptr) return kUiErrNoSuchPanel;
  const UirFile* uir = FindUirFile(file);
  if (uir == nullptr || uir->describeMenuBar == nullptr) return kUiErrNoSuchResource;
  MenuBarDescription description;
  if (!uir->describeMenuBar(resource, description)) return kUiErrNoSuchResource;
  MenuBar bar;
  bar.panel = panel;
  bool whole = true;
  for (const MenuDescription& menu : description.menus) {
    for (const MenuItemDescription& item : menu.items) {
      MenuCallbackPtr fn = FindMenuCallback(item.callback);
      if (fn == nullptr) {
        reportUnresolved(file, resource, item.callback);
        whole = false;
      }
      bar.items[item.id] = fn;
    }
  }
  // As with panels, every missing item name is reported before the load fails.
  if (!whole) return kUiErrCallbackNotFound;
  const int handle = g_nextHandle++;
  if (!g_face->BuildMenuBar(handle, panel, description)) return kUiErrNoSuchResource;
  g_menuBars[handle] = std::move(bar);
  return handle;
}

int DiscardMenuBar(int menuBar) {
  auto it = g_menuBars.find(menuBar);
  if (g_face == nullptr || it == g_menuBars.end()) return kUiErrNoSuchMenuBar;
  // Forgotten before the face is told, so an item chosen afterwards finds no bar in MenuItemChosen
  // and does nothing.
  g_menuBars.erase(it);
  g_face->DimMenuBar(menuBar);
  return 0;
}

int SetCtrlVal(int panel, int control, int value) {
  if (g_face == nullptr || find(panel) == nullptr) return kUiErrNoSuchPanel;
  return g_face->SetValue(panel, control, value);
}

int SetCtrlVal(int panel, int control, const char* text) {
  if (g_face == nullptr || find(panel) == nullptr) return kUiErrNoSuchPanel;
  // A null text is sent to the face as an empty one.
  return g_face->SetText(panel, control, text != nullptr ? text : "");
}

int GetCtrlVal(int panel, int control, int* value) {
  if (g_face == nullptr || find(panel) == nullptr) return kUiErrNoSuchPanel;
  if (value == nullptr) return kUiErrWrongValueType;
  return g_face->GetValue(panel, control, *value);
}

int GetCtrlVal(int panel, int control, char* text, int capacity) {
  if (g_face == nullptr || find(panel) == nullptr) return kUiErrNoSuchPanel;
  // The capacity must be at least 1 to hold the terminating zero.
  if (text == nullptr || capacity <= 0) return kUiErrWrongValueType;
  std::string value;
  const int rc = g_face->GetText(panel, control, value);
  if (rc != 0) return rc;
  // One byte is left for the terminator: with capacity 4 and the value "Stopped", n is 3 and text
  // becomes "Sto".
  const size_t n = std::min(value.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(text, value.data(), n);
  text[n] = '\0';
  return 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
  Panel* p = find(panel);
  if (g_face == nullptr || p == nullptr) return kUiErrNoSuchPanel;
  // Dimming is mirrored in p->dimmed, so CloseRequested sees the same state the face shows.
  if (attribute == ATTR_DIMMED) {
    if (value != 0) {
      p->dimmed.insert(control);
    } else {
      p->dimmed.erase(control);
    }
    g_face->SetDimmed(panel, control, value != 0);
    return 0;
  }
  if (attribute == ATTR_VISIBLE) {
    g_face->SetVisible(panel, control, value != 0);
    return 0;
  }
  // Any other attribute is refused and nothing changes.
  return kUiErrWrongValueType;
}

int SetCtrlAttribute(int panel, int control, int attribute, const char* text) {
  if (g_face == nullptr || find(panel) == nullptr) return kUiErrNoSuchPanel;
  if (attribute != ATTR_LABEL_TEXT) return kUiErrWrongValueType;
  g_face->SetLabel(panel, control, text != nullptr ? text : "");
  return 0;
}

int MessagePopup(const char* title, const char* message) {
  // Returns 0 when there is no face to show the message, and 1 once the face has been given it.
  if (g_face == nullptr) return 0;
  const std::string t = title != nullptr ? title : "";
  g_face->MessagePopup(t, message != nullptr ? message : "",
                       t == "ERROR" ? IconMeaning::Warning : IconMeaning::Information);
  return 1;
}

int RunUserInterface() { return g_face != nullptr ? g_face->RunLoop() : 0; }

int QuitUserInterface(int code) {
  if (g_face != nullptr) g_face->QuitLoop(code);
  return 0;
}

bool ConfirmPopup(const char* title, const char* message, const char* confirmText) {
  // False with no face, so a caller treats an absent face as the operator declining.
  return g_face != nullptr &&
         g_face->ConfirmPopup({title ? title : "", message ? message : "",
                               confirmText ? confirmText : "OK"});
}

void AskPopup(const char* title, const char* message, const char* confirmText,
              std::function<void(bool)> answer) {
  // With no face, `answer` is never called.
  if (g_face == nullptr) return;
  g_face->AskPopup({title ? title : "", message ? message : "", confirmText ? confirmText : "OK"},
                   std::move(answer));
}

void CloseQuestions() {
  if (g_face != nullptr) g_face->CloseQuestions();
}

bool FolderPopup(const char* title, const std::string& start, std::string& chosen) {
  if (g_face == nullptr) return false;
  const std::optional<std::string> path = g_face->ChooseFolder(title != nullptr ? title : "", start);
  if (!path) return false;
  chosen = *path;
  return true;
}

bool FileToWritePopup(const char* title, const std::string& start, std::string& chosen) {
  if (g_face == nullptr) return false;
  const std::optional<std::string> path =
      g_face->ChooseFileToWrite(title != nullptr ? title : "", start);
  if (!path) return false;
  chosen = *path;
  return true;
}

void UiTimer::Start(int intervalMs, std::function<void()> tick) {
  // Any earlier timer is stopped first, so one UiTimer never drives two ticks; with no face id_
  // stays 0 and Running is false.
  Stop();
  if (g_face != nullptr) id_ = g_face->StartTimer(intervalMs, std::move(tick));
}

void UiTimer::Stop() {
  // id_ is cleared even without a face, so a later Start or the destructor does not stop a stale
  // id.
  if (id_ != 0 && g_face != nullptr) g_face->StopTimer(id_);
  id_ = 0;
}

bool ReadSetting(const std::string& key, int& value) {
  if (g_face == nullptr) return false;
  const std::optional<int> kept = g_face->ReadSetting(key);
  // `value` is left untouched when the face has nothing kept under `key`.
  if (!kept) return false;
  value = *kept;
  return true;
}

void WriteSetting(const std::string& key, int value) {
  if (g_face != nullptr) g_face->WriteSetting(key, value);
}

bool ReadSetting(const std::string& key, std::string& value) {
  if (g_face == nullptr) return false;
  const std::optional<std::string> kept = g_face->ReadTextSetting(key);
  if (!kept) return false;
  value = *kept;
  return true;
}

void WriteSetting(const std::string& key, const std::string& value) {
  if (g_face != nullptr) g_face->WriteTextSetting(key, value);
}

int SetCtrlEntries(int panel, int control, const std::vector<ListEntry>& entries) {
  if (g_face == nullptr || find(panel) == nullptr) return kUiErrNoSuchPanel;
  return g_face->SetEntries(panel, control, entries);
}

void SetBusyCloseHandler(std::function<void(int panel)> handler) {
  g_busyClose = std::move(handler);
}

bool IsPanelLoaded(int panel) { return find(panel) != nullptr; }

bool IsCtrlDimmed(int panel, int control) {
  const Panel* p = find(panel);
  return p != nullptr && p->dimmed.count(control) != 0;
}

int PanelResource(int panel) {
  const Panel* p = find(panel);
  return p != nullptr ? p->resource : -1;
}

std::string PanelFile(int panel) {
  const Panel* p = find(panel);
  return p != nullptr ? p->file : std::string();
}

std::vector<int> LoadedPanels() {
  std::vector<int> out;
  for (const auto& [handle, p] : g_panels) out.push_back(handle);
  return out;
}

bool InUiCallback() { return g_callbackDepth > 0; }

void ControlEvent(int panel, int control, int event) {
  Panel* p = find(panel);
  if (p == nullptr) return;
  auto it = p->callbacks.find(control);
  if (it == p->callbacks.end() || it->second == nullptr) return;
  // Copied out before the call, because the callback may discard this panel and erase the map that
  // holds it.
  const CtrlCallbackPtr fn = it->second;
  inCallback([&] { fn(panel, control, event, nullptr, 0, 0); });
}

void MenuItemChosen(int menuBar, int item) {
  auto bar = g_menuBars.find(menuBar);
  if (bar == g_menuBars.end()) return;
  auto entry = bar->second.items.find(item);
  if (entry == bar->second.items.end() || entry->second == nullptr) return;
  const MenuCallbackPtr fn = entry->second;
  // The panel is read before the call, for the same reason as in ControlEvent.
  const int panel = bar->second.panel;
  inCallback([&] { fn(menuBar, item, nullptr, panel); });
}

void CloseRequested(int panel) {
  Panel* p = find(panel);
  if (p == nullptr) return;
  const int close = p->description->closeControl;
  // A close control that exists and is not dimmed is committed as if clicked; a dimmed or absent
  // one hands over to the busy-close handler, if any.
  if (close != 0 && p->dimmed.count(close) == 0) {
    ControlEvent(panel, close, EVENT_COMMIT);
  } else if (g_busyClose) {
    g_busyClose(panel);
  }
}

std::vector<ListEntry> ListEntriesOf(int panel, int control) {
  const Panel* p = find(panel);
  if (p == nullptr) return {};
  auto it = p->entries.find(control);
  if (it == p->entries.end()) return {};
  // The source is looked up by name each time a list opens, so the entries follow the program's
  // state at that moment.
  const EntriesSourcePtr source = FindEntriesSource(it->second);
  return source != nullptr ? source() : std::vector<ListEntry>{};
}
